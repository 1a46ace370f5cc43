#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

namespace OffscreenMessages {

// The offscreen platform cannot raise windows and says so at every try
// ("This plugin does not support ..."): keeps those lines out of the test's
// output, and passes every other message on.
inline void silenceUnsupportedRequests()
{
    static QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        previous(type, context, message);
    });
}

} // namespace OffscreenMessages
