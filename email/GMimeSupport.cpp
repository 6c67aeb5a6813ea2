/*
 * Wraps GMime's C calls for Qt code. Both writers get their CRLF setting from DosOptions, free
 * those options after the write and return a copy that no longer depends on GMime's memory.
 */
#include "email/GMimeSupport.h"

#include <mutex>

namespace GMimeSupport {

void Initialise()
{
    static std::once_flag once;
    // Repeated calls cost nothing, and a thread that comes second waits until the first has
    // finished.
    std::call_once(once, [] { g_mime_init(); });
}

namespace {

GMimeFormatOptions *DosOptions()
{
    GMimeFormatOptions *options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    return options;
}

} // namespace

QByteArray WriteHeadersDos(GMimeHeaderList *headers)
{
    GMimeFormatOptions *options = DosOptions();
    char *text = g_mime_header_list_to_string(headers, options);
    g_mime_format_options_free(options);
    // Copies up to the terminating null; the C string is ours and is released right after.
    QByteArray written(text);
    g_free(text);
    return written;
}

QByteArray WriteDos(GMimeObject *object)
{
    GMimeFormatOptions *options = DosOptions();
    Ref<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, options, stream.get());
    g_mime_format_options_free(options);
    // The array belongs to the stream, so it is copied before `stream` goes out of scope.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

} // namespace GMimeSupport
