#pragma once
// What the mail code needs around GMime's C interface: one initialisation, owning references and
// writing an object with the CRLF line ends of the wire.

#include <QByteArray>
#include <QString>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>

namespace GMimeSupport {

void Initialise();

struct Unref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

QByteArray WriteDos(GMimeObject *object);
// A list of header fields as WriteDos writes them.
QByteArray WriteHeadersDos(GMimeHeaderList *headers);

} // namespace GMimeSupport
