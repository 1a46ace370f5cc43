#pragma once

class AppController;
class QWidget;

// The export's own windows: the progress sheet and the save panel's
// accessory view (the export-option control), handed to the controller
// (its progressSheet, progressIndicator and exportView) and connected to it.
// Quitting the application stops a running batch.
namespace ExportInterface {

void build(AppController *controller, QWidget *parentWindow);

} // namespace ExportInterface
