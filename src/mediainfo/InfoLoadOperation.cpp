/*
 * Runs one queued analysis. It first calls the controller's optional start hook, then returns if
 * the operation was cancelled by then. Otherwise it loads the file's info through the controller
 * and hands loadFinished to the controller's handOff.
 */
#include "mediainfo/InfoLoadOperation.h"

#include "mediainfo/InspectorController.h"

InfoLoadOperation::InfoLoadOperation(InspectorController *controller, const QString &filename, quint64 analysis)
    : m_controller(controller)
    , m_filename(filename)
    , m_analysis(analysis)
{
    setAutoDelete(true);
}

void InfoLoadOperation::main()
{
    if (m_controller->analysisWillStart)
        m_controller->analysisWillStart(*this);
    if (isCancelled())
        return;
    m_controller->loadInfo(m_filename, *this);
    // The operation deletes itself once it has run, so the lambda captures the controller pointer
    // rather than this.
    InspectorController *controller = m_controller;
    controller->handOff(*this, [controller] { controller->loadFinished(); });
}
