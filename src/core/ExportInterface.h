#pragma once

class AppController;
class QWidget;

// The export's own windows: the progress sheet and the save panel's
// accessory view (the export-option control), set as the controller's
// outlets and wired to it. Quitting the application stops a running batch.
namespace ExportInterface {

void build(AppController *controller, QWidget *parentWindow);

} // namespace ExportInterface
