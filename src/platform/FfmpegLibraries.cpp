/*
 * Defines, under FFmpeg's own names and signatures, every av*_ and sws_ function the program
 * calls, each forwarding through a table of function pointers resolved at run time from libavutil,
 * libavcodec, libswscale and libavformat. The table belongs to one LibraryLoader built on first
 * use; FfmpegLibraries::load, errorString and setFormatFileName only forward to it, and
 * loadFunctions is what it runs to fill the table. Each wrapper asks the loader for the table on
 * every call and, when it gets none, returns a failure chosen by its return type instead of
 * calling. A library is accepted only when it has every listed function and the major version the
 * headers were built with.
 */
#include "platform/FfmpegLibraries.h"

#include "platform/LibraryLoader.h"

#include <QLibrary>
#include <QLoggingCategory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cmath>
#include <type_traits>

// Handed to the loader for its messages; with QtWarningMsg as the default, debug and info messages
// of "media.ffmpeg" stay off unless the category is enabled.
Q_LOGGING_CATEGORY(lcFfmpegLibraries, "media.ffmpeg", QtWarningMsg)

// Every function of the libraries that the program calls, by library. A
// call to one not listed here fails to link, which is how a new one is
// noticed.
#define AVUTIL_FUNCTIONS(X)                                                                                           \
    X(avutil_version)                                                                                                 \
    X(av_dict_get)                                                                                                    \
    X(av_display_rotation_get)                                                                                        \
    X(av_frame_alloc)                                                                                                 \
    X(av_frame_free)                                                                                                  \
    X(av_rescale)                                                                                                     \
    X(av_rescale_q)
#define AVCODEC_FUNCTIONS(X)                                                                                          \
    X(avcodec_version)                                                                                                \
    X(av_packet_alloc)                                                                                                \
    X(av_packet_free)                                                                                                 \
    X(av_packet_unref)                                                                                                \
    X(avcodec_alloc_context3)                                                                                         \
    X(avcodec_free_context)                                                                                           \
    X(avcodec_open2)                                                                                                  \
    X(avcodec_parameters_to_context)                                                                                  \
    X(avcodec_receive_frame)                                                                                          \
    X(avcodec_send_packet)
#define AVFORMAT_FUNCTIONS(X)                                                                                         \
    X(avformat_version)                                                                                               \
    X(av_find_best_stream)                                                                                            \
    X(av_guess_sample_aspect_ratio)                                                                                   \
    X(av_read_frame)                                                                                                  \
    X(av_seek_frame)                                                                                                  \
    X(av_stream_get_side_data)                                                                                        \
    X(avformat_close_input)                                                                                           \
    X(avformat_find_stream_info)                                                                                      \
    X(avformat_open_input)
#define SWSCALE_FUNCTIONS(X)                                                                                          \
    X(swscale_version)                                                                                                \
    X(sws_freeContext)                                                                                                \
    X(sws_getContext)                                                                                                 \
    X(sws_scale)

namespace {

// One pointer per function in the four lists, null until resolved; loadFunctions fills it in list
// order, library by library.
struct Functions
{
// decltype(&::name) takes the type from the FFmpeg header's declaration, which is also the
// signature of the wrapper of that name defined below, so a wrapper and its pointer can never
// disagree on arguments.
#define FFMPEG_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    AVUTIL_FUNCTIONS(FFMPEG_FUNCTION_POINTER)
    AVCODEC_FUNCTIONS(FFMPEG_FUNCTION_POINTER)
    AVFORMAT_FUNCTIONS(FFMPEG_FUNCTION_POINTER)
    SWSCALE_FUNCTIONS(FFMPEG_FUNCTION_POINTER)
#undef FFMPEG_FUNCTION_POINTER
};


// Loads one library, resolves its functions and checks that its major
// version is the one this program was built with (its structures' layout
// depends on it), or says why not.
template <class Resolve>
QString loadLibrary(const QString &fileName, unsigned builtMajor, Resolve resolve)
{
    // The library stays loaded when `library` goes out of scope, because QLibrary's destructor
    // does not unload, so the resolved pointers remain valid after return.
    QLibrary library(fileName);
    if (!library.load())
        return library.errorString();
    QString missing;
    // resolve fills `missing` with the first function it could not find and then returns 0 instead
    // of asking the version, so the missing check must come before the version check.
    const unsigned version = resolve(library, missing);
    if (!missing.isEmpty())
        return QStringLiteral("%1 has no function %2").arg(fileName, missing);
    // AV_VERSION_MAJOR takes the top bits of FFmpeg's packed version, so 60.3.100, packed as (60
    // << 16) | (3 << 8) | 100, has major version 60.
    if (AV_VERSION_MAJOR(version) != builtMajor)
        return QStringLiteral("%1 has major version %2, not %3").arg(fileName).arg(AV_VERSION_MAJOR(version)).arg(builtMajor);
    return QString();
}

// Every name is still resolved after a miss (its pointer stays null), but only the first missing
// name is kept for the error message.
#define FFMPEG_RESOLVE(name)                                                                                          \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.resolve(#name));                              \
    if (!functions.name && missing.isEmpty())                                                                         \
        missing = QStringLiteral(#name);

// Stops at the first library that fails and returns its reason; an empty string means all four
// loaded. Only libavformat's file name can be chosen, while the other three are always the sonames
// of the built major versions.
QString loadFunctions(const QString &formatFileName, Functions &functions)
{
    // libavformat needs the others: loaded last, it finds them loaded.
    QString error = loadLibrary(QStringLiteral("libavutil.so.%1").arg(LIBAVUTIL_VERSION_MAJOR), LIBAVUTIL_VERSION_MAJOR,
                                [&functions](QLibrary &library, QString &missing) {
                                    // The version function is called only when all of the
                                    // library's functions resolved, so it is never called through
                                    // a null pointer.
                                    AVUTIL_FUNCTIONS(FFMPEG_RESOLVE)
                                    return missing.isEmpty() ? functions.avutil_version() : 0u;
                                });
    if (error.isEmpty())
        error = loadLibrary(QStringLiteral("libavcodec.so.%1").arg(LIBAVCODEC_VERSION_MAJOR), LIBAVCODEC_VERSION_MAJOR,
                            [&functions](QLibrary &library, QString &missing) {
                                AVCODEC_FUNCTIONS(FFMPEG_RESOLVE)
                                return missing.isEmpty() ? functions.avcodec_version() : 0u;
                            });
    if (error.isEmpty())
        error = loadLibrary(QStringLiteral("libswscale.so.%1").arg(LIBSWSCALE_VERSION_MAJOR), LIBSWSCALE_VERSION_MAJOR,
                            [&functions](QLibrary &library, QString &missing) {
                                SWSCALE_FUNCTIONS(FFMPEG_RESOLVE)
                                return missing.isEmpty() ? functions.swscale_version() : 0u;
                            });
    if (error.isEmpty())
        error = loadLibrary(formatFileName, LIBAVFORMAT_VERSION_MAJOR, [&functions](QLibrary &library, QString &missing) {
            AVFORMAT_FUNCTIONS(FFMPEG_RESOLVE)
            return missing.isEmpty() ? functions.avformat_version() : 0u;
        });
    return error;
}

#undef FFMPEG_RESOLVE

// Built on the first call and never destroyed; libavformat.so with the built major version is the
// format file name until setFormatFileName changes it.
LibraryLoader<Functions> &loader()
{
    static auto *instance = new LibraryLoader<Functions>(
        QStringLiteral("libavformat.so.%1").arg(LIBAVFORMAT_VERSION_MAJOR), loadFunctions, lcFfmpegLibraries,
        "FFmpeg's libraries");
    return *instance;
}

// Consulted by every wrapper; a null result makes call() and av_guess_sample_aspect_ratio return
// their fallbacks.
const Functions *functions()
{
    return loader().functions();
}

// Calls the library's function, or without it fails by its kind of result:
// no object, an error code, nothing.
template <auto Function, class... Arguments>
auto call(Arguments... arguments)
{
    using Result = std::invoke_result_t<decltype(std::declval<Functions>().*Function), Arguments...>;
    // The table is fetched again on every call, so a wrapper starts forwarding as soon as the
    // loader has a table.
    const Functions *loaded = functions();
    if (loaded)
        return (loaded->*Function)(arguments...);
    // The fallback follows the result type: null for pointers, AVERROR(ENOSYS) (a negative code,
    // as FFmpeg's functions return on failure) for int, NaN for floating point, a
    // value-initialised result (0 for the version numbers and av_rescale) for anything else, and
    // nothing for void.
    if constexpr (std::is_pointer_v<Result>)
        return Result(nullptr);
    else if constexpr (std::is_same_v<Result, int>)
        return AVERROR(ENOSYS);
    else if constexpr (std::is_floating_point_v<Result>)
        return Result(NAN);
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace

// These three only forward to the single loader.
bool FfmpegLibraries::load()
{
    return loader().load();
}

QString FfmpegLibraries::errorString()
{
    return loader().errorString();
}

bool FfmpegLibraries::setFormatFileName(const QString &fileName)
{
    return loader().setFileName(fileName);
}

// ---- the functions of the libraries that the program calls ----

unsigned avutil_version(void) { return call<&Functions::avutil_version>(); }
// Each wrapper is the definition the program's calls to this FFmpeg name link to, since the
// program is not linked with the libraries themselves.
unsigned avcodec_version(void) { return call<&Functions::avcodec_version>(); }
unsigned avformat_version(void) { return call<&Functions::avformat_version>(); }
unsigned swscale_version(void) { return call<&Functions::swscale_version>(); }

AVDictionaryEntry *av_dict_get(const AVDictionary *m, const char *key, const AVDictionaryEntry *prev, int flags)
{
    return call<&Functions::av_dict_get>(m, key, prev, flags);
}

double av_display_rotation_get(const int32_t matrix[9])
{
    // Without the libraries the rotation is NaN, not 0, so a caller can tell "no answer" from "not
    // rotated".
    return call<&Functions::av_display_rotation_get>(matrix);
}

AVFrame *av_frame_alloc(void) { return call<&Functions::av_frame_alloc>(); }
// Without the libraries nothing is freed and *frame is left unchanged.
void av_frame_free(AVFrame **frame) { call<&Functions::av_frame_free>(frame); }

// Both give 0 without the libraries, through Result{}.
int64_t av_rescale(int64_t a, int64_t b, int64_t c) { return call<&Functions::av_rescale>(a, b, c); }
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq) { return call<&Functions::av_rescale_q>(a, bq, cq); }

AVPacket *av_packet_alloc(void) { return call<&Functions::av_packet_alloc>(); }
void av_packet_free(AVPacket **pkt) { call<&Functions::av_packet_free>(pkt); }
void av_packet_unref(AVPacket *pkt) { call<&Functions::av_packet_unref>(pkt); }

AVCodecContext *avcodec_alloc_context3(const AVCodec *codec) { return call<&Functions::avcodec_alloc_context3>(codec); }
void avcodec_free_context(AVCodecContext **avctx) { call<&Functions::avcodec_free_context>(avctx); }

int avcodec_open2(AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options)
{
    return call<&Functions::avcodec_open2>(avctx, codec, options);
}

int avcodec_parameters_to_context(AVCodecContext *codec, const AVCodecParameters *par)
{
    return call<&Functions::avcodec_parameters_to_context>(codec, par);
}

int avcodec_receive_frame(AVCodecContext *avctx, AVFrame *frame)
{
    return call<&Functions::avcodec_receive_frame>(avctx, frame);
}

int avcodec_send_packet(AVCodecContext *avctx, const AVPacket *avpkt)
{
    return call<&Functions::avcodec_send_packet>(avctx, avpkt);
}

int av_find_best_stream(AVFormatContext *ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                        const AVCodec **decoder_ret, int flags)
{
    return call<&Functions::av_find_best_stream>(ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}

// Written out instead of using call(), whose fallback for a struct would be {0, 0}; FFmpeg's value
// for an unknown aspect ratio is 0/1.
AVRational av_guess_sample_aspect_ratio(AVFormatContext *format, AVStream *stream, AVFrame *frame)
{
    const AVRational unknown{0, 1};
    const Functions *loaded = functions();
    return loaded ? loaded->av_guess_sample_aspect_ratio(format, stream, frame) : unknown;
}

int av_read_frame(AVFormatContext *s, AVPacket *pkt) { return call<&Functions::av_read_frame>(s, pkt); }

int av_seek_frame(AVFormatContext *s, int stream_index, int64_t timestamp, int flags)
{
    return call<&Functions::av_seek_frame>(s, stream_index, timestamp, flags);
}

uint8_t *av_stream_get_side_data(const AVStream *stream, enum AVPacketSideDataType type, size_t *size)
{
    return call<&Functions::av_stream_get_side_data>(stream, type, size);
}

void avformat_close_input(AVFormatContext **s) { call<&Functions::avformat_close_input>(s); }

int avformat_find_stream_info(AVFormatContext *ic, AVDictionary **options)
{
    return call<&Functions::avformat_find_stream_info>(ic, options);
}

// Without the libraries this returns AVERROR(ENOSYS) and leaves *ps as it was, so every attempt to
// open a file fails before any other wrapper is reached.
int avformat_open_input(AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options)
{
    return call<&Functions::avformat_open_input>(ps, url, fmt, options);
}

void sws_freeContext(struct SwsContext *swsContext) { call<&Functions::sws_freeContext>(swsContext); }

struct SwsContext *sws_getContext(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                                  enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter,
                                  const double *param)
{
    // Null without the libraries, like the other pointer-returning wrappers.
    return call<&Functions::sws_getContext>(srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter,
                                            param);
}

int sws_scale(struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY,
              int srcSliceH, uint8_t *const dst[], const int dstStride[])
{
    // Returns AVERROR(ENOSYS) without the libraries rather than a row count.
    return call<&Functions::sws_scale>(c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride);
}
