/*
 * Stands in for libmpv at link time: every mpv_* function the program calls is defined here and
 * forwards through a table of function pointers filled from the shared library once it is loaded.
 * One list of names drives both the table's fields and their resolution, so a new call needs only
 * its name added there. A single process-wide loader owns the table and the error text. Each
 * forwarder asks the loader for the table and, while the library is unusable, returns a fixed
 * failure value instead of calling. The MpvLibrary functions only drive that loader: load now,
 * load once on a background thread, read why loading failed, or choose another file before the
 * first try.
 */
#include "platform/MpvLibrary.h"

#include "platform/LibraryLoader.h"

#include <QLibrary>
#include <QLoggingCategory>

#include <mpv/client.h>
#include <mpv/render.h>

#include <mutex>
#include <thread>

// The threshold is warnings, so debug and info messages of this category stay hidden unless the
// category is enabled.
Q_LOGGING_CATEGORY(lcMpvLibrary, "player.library", QtWarningMsg)

// Every function of libmpv that the program calls. A call to one not listed
// here fails to link, which is how a new one is noticed.
#define MPV_FUNCTIONS(X)                                                                                              \
    X(mpv_client_api_version)                                                                                         \
    X(mpv_command)                                                                                                    \
    X(mpv_command_async)                                                                                              \
    X(mpv_command_ret)                                                                                                \
    X(mpv_create)                                                                                                     \
    X(mpv_error_string)                                                                                               \
    X(mpv_free_node_contents)                                                                                         \
    X(mpv_get_property_async)                                                                                         \
    X(mpv_initialize)                                                                                                 \
    X(mpv_observe_property)                                                                                           \
    X(mpv_render_context_create)                                                                                      \
    X(mpv_render_context_free)                                                                                        \
    X(mpv_render_context_render)                                                                                      \
    X(mpv_render_context_report_swap)                                                                                 \
    X(mpv_render_context_set_update_callback)                                                                         \
    X(mpv_render_context_update)                                                                                      \
    X(mpv_request_log_messages)                                                                                       \
    X(mpv_set_option_string)                                                                                          \
    X(mpv_set_property_async)                                                                                         \
    X(mpv_set_property_string)                                                                                        \
    X(mpv_set_wakeup_callback)                                                                                        \
    X(mpv_terminate_destroy)                                                                                          \
    X(mpv_wait_event)

namespace {

// One pointer per listed function, each typed from libmpv's own declaration through decltype, and
// null until resolved.
struct Functions
{
#define MPV_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    MPV_FUNCTIONS(MPV_FUNCTION_POINTER)
#undef MPV_FUNCTION_POINTER
};

// Loads the library and resolves every function, or says why it cannot.
QString loadFunctions(const QString &fileName, Functions &functions)
{
    // The QLibrary is not unloaded when it goes out of scope at return, so the library stays
    // mapped and the resolved pointers stay valid.
    QLibrary library(fileName);
    if (!library.load())
        return library.errorString();
    QString missing;
// Every name is resolved even after one is found missing, but only the first missing name is kept
// for the message.
#define MPV_RESOLVE(name)                                                                                             \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name));                              \
    if (!functions.name && missing.isEmpty())                                                                         \
        missing = QStringLiteral(#name);
    MPV_FUNCTIONS(MPV_RESOLVE)
#undef MPV_RESOLVE
    if (!missing.isEmpty())
        return QStringLiteral("%1 has no function %2").arg(fileName, missing);
    // The structures and constants this program was built with must mean the
    // same to the library: same major version, and no older.
    const unsigned long version = functions.mpv_client_api_version();
    // The version packs major << 16 | minor. Built against 2.1 (0x20001), a library at 2.3 passes;
    // 2.0 fails as older; 3.0 fails on the major part even though it is larger.
    if ((version >> 16) != (MPV_CLIENT_API_VERSION >> 16) || version < MPV_CLIENT_API_VERSION)
        return QStringLiteral("%1 has client API %2.%3, not %4.%5")
            .arg(fileName)
            .arg(version >> 16)
            .arg(version & 0xffff)
            .arg(MPV_CLIENT_API_VERSION >> 16)
            .arg(MPV_CLIENT_API_VERSION & 0xffff);
    // An empty string reports success.
    return QString();
}

LibraryLoader<Functions> &loader()
{
    // Made on the first call and never destroyed, so it is still there for mpv calls made while
    // static objects are torn down at exit.
    static auto *instance = new LibraryLoader<Functions>(QStringLiteral("libmpv.so.2"), loadFunctions, lcMpvLibrary,
                                                         "libmpv");
    return *instance;
}

const Functions *functions()
{
    // Null while the library is not usable; the forwarders below depend on that.
    return loader().functions();
}

// Calls the library's function, or gives the failure value without it.
template <auto Function, class Result, class... Arguments>
Result callOr(Result failure, Arguments... arguments)
{
    // Result is deduced from the failure value, so callers cast it to the function's own return
    // type: a bare nullptr would deduce std::nullptr_t and an enum constant its enum type, and the
    // loaded function's result would then not convert.
    const Functions *loaded = functions();
    // Function is a pointer to a member of Functions, so ->* picks that field and the call goes
    // through the resolved pointer.
    return loaded ? (loaded->*Function)(arguments...) : failure;
}

// For the void functions: without the library there is nothing to return, so the call is skipped.
template <auto Function, class... Arguments>
void callIfLoaded(Arguments... arguments)
{
    if (const Functions *loaded = functions())
        (loaded->*Function)(arguments...);
}

} // namespace

bool MpvLibrary::load()
{
    return loader().load();
}

void MpvLibrary::loadInBackground()
{
    // std::call_once lets only the first call start a thread; later calls return at once, even
    // while that thread is still loading.
    static std::once_flag started;
    // The thread is detached, so nothing joins it or waits for it.
    std::call_once(started, [] { std::thread([] { load(); }).detach(); });
}

QString MpvLibrary::errorString()
{
    return loader().errorString();
}

bool MpvLibrary::setFileName(const QString &fileName)
{
    return loader().setFileName(fileName);
}

// ---- the functions of libmpv that the program calls ----

const char *mpv_error_string(int error)
{
    // The fallback text keeps error messages readable when a call failed only because libmpv never
    // loaded.
    return callOr<&Functions::mpv_error_string>(static_cast<const char *>("libmpv is not available"), error);
}

mpv_handle *mpv_create(void)
{
    // A null handle is how callers learn that no player can be made.
    return callOr<&Functions::mpv_create>(static_cast<mpv_handle *>(nullptr));
}

int mpv_initialize(mpv_handle *ctx)
{
    // MPV_ERROR_UNINITIALIZED is the failure that every int-returning forwarder here gives without
    // the library, so callers see an ordinary libmpv error code.
    return callOr<&Functions::mpv_initialize>(int(MPV_ERROR_UNINITIALIZED), ctx);
}

void mpv_terminate_destroy(mpv_handle *ctx)
{
    callIfLoaded<&Functions::mpv_terminate_destroy>(ctx);
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    return callOr<&Functions::mpv_set_option_string>(int(MPV_ERROR_UNINITIALIZED), ctx, name, data);
}

int mpv_command(mpv_handle *ctx, const char **args)
{
    return callOr<&Functions::mpv_command>(int(MPV_ERROR_UNINITIALIZED), ctx, args);
}

int mpv_command_async(mpv_handle *ctx, uint64_t reply_userdata, const char **args)
{
    return callOr<&Functions::mpv_command_async>(int(MPV_ERROR_UNINITIALIZED), ctx, reply_userdata, args);
}

int mpv_command_ret(mpv_handle *ctx, const char **args, mpv_node *result)
{
    return callOr<&Functions::mpv_command_ret>(int(MPV_ERROR_UNINITIALIZED), ctx, args, result);
}

void mpv_free_node_contents(mpv_node *node)
{
    callIfLoaded<&Functions::mpv_free_node_contents>(node);
}

int mpv_set_property_string(mpv_handle *ctx, const char *name, const char *data)
{
    return callOr<&Functions::mpv_set_property_string>(int(MPV_ERROR_UNINITIALIZED), ctx, name, data);
}

int mpv_set_property_async(mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data)
{
    return callOr<&Functions::mpv_set_property_async>(int(MPV_ERROR_UNINITIALIZED), ctx, reply_userdata, name,
                                                       format, data);
}

int mpv_get_property_async(mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format)
{
    return callOr<&Functions::mpv_get_property_async>(int(MPV_ERROR_UNINITIALIZED), ctx, reply_userdata, name,
                                                       format);
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    return callOr<&Functions::mpv_observe_property>(int(MPV_ERROR_UNINITIALIZED), mpv, reply_userdata, name, format);
}

int mpv_request_log_messages(mpv_handle *ctx, const char *min_level)
{
    return callOr<&Functions::mpv_request_log_messages>(int(MPV_ERROR_UNINITIALIZED), ctx, min_level);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)
{
    // A zeroed event is MPV_EVENT_NONE, so an event loop without the library finds nothing to
    // handle. The event is static because the caller receives a pointer that must outlive this
    // call.
    static mpv_event none{}; // MPV_EVENT_NONE
    return callOr<&Functions::mpv_wait_event>(&none, ctx, timeout);
}

void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d)
{
    callIfLoaded<&Functions::mpv_set_wakeup_callback>(ctx, cb, d);
}

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    return callOr<&Functions::mpv_render_context_create>(int(MPV_ERROR_UNINITIALIZED), res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context *ctx, mpv_render_update_fn callback,
                                            void *callback_ctx)
{
    callIfLoaded<&Functions::mpv_render_context_set_update_callback>(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context *ctx)
{
    // Zero flags tell the caller that no new frame is waiting to be rendered.
    return callOr<&Functions::mpv_render_context_update>(uint64_t(0), ctx);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    return callOr<&Functions::mpv_render_context_render>(int(MPV_ERROR_UNINITIALIZED), ctx, params);
}

void mpv_render_context_report_swap(mpv_render_context *ctx)
{
    callIfLoaded<&Functions::mpv_render_context_report_swap>(ctx);
}

void mpv_render_context_free(mpv_render_context *ctx)
{
    callIfLoaded<&Functions::mpv_render_context_free>(ctx);
}
