#pragma once

#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <mutex>

// A shared library loaded on first use, once per process: the file to load,
// whether that was tried, why it is not usable, and its functions once they
// are all resolved. `Functions` is a struct of function pointers; `resolve`
// loads the file, fills them and says why they cannot be used (empty when
// they can). Meant to live for the whole process (a load may still run on
// another thread while it ends, and the library is never unloaded).
template <class Functions>
class LibraryLoader
{
public:
    using Resolve = QString (*)(const QString &fileName, Functions &functions);

    LibraryLoader(QString fileName, Resolve resolve, const QLoggingCategory &(*category)(), const char *what)
        : m_fileName(std::move(fileName))
        , m_resolve(resolve)
        , m_category(category)
        , m_what(what)
    {
    }

    // The functions, loading the library on the first call; null when it is
    // not usable.
    const Functions *functions()
    {
        if (const Functions *loaded = m_usable.load(std::memory_order_acquire))
            return loaded;
        load();
        return m_usable.load(std::memory_order_acquire);
    }

    // Loads the library if that has not been tried yet; true when it is usable.
    bool load()
    {
        std::lock_guard lock(m_mutex);
        if (!m_tried) {
            m_tried = true;
            m_error = m_resolve(m_fileName, m_functions);
            if (m_error.isEmpty())
                m_usable.store(&m_functions, std::memory_order_release);
            else
                qCWarning(m_category, "%s could not be loaded: %s", m_what, qPrintable(m_error));
        }
        return m_error.isEmpty();
    }

    QString errorString()
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

    // Another file to load; only before the first load.
    bool setFileName(const QString &fileName)
    {
        std::lock_guard lock(m_mutex);
        if (m_tried)
            return false;
        m_fileName = fileName;
        return true;
    }

private:
    std::mutex m_mutex;
    bool m_tried = false;
    QString m_fileName;
    Resolve m_resolve;
    const QLoggingCategory &(*m_category)();
    const char *m_what;
    QString m_error;
    Functions m_functions;
    std::atomic<const Functions *> m_usable{nullptr};
};
