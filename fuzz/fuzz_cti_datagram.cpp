// Datagrams from the CTI server: any bytes read, and what is read writes back to the same fields.

#include "FuzzSupport.h"
#include "telephony/CtiDatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CtiDatagram datagram = CtiDatagram::FromBytes(Fuzz::Bytes(data, size));
    Fuzz::Check(datagram.Text.size() <= CtiDatagram::TextSize, "the text stays inside its field");
    const QByteArray written = datagram.ToBytes();
    Fuzz::Check(written.size() == CtiDatagram::Size, "a datagram is 72 bytes");
    const CtiDatagram again = CtiDatagram::FromBytes(written);
    Fuzz::Check(again.Type == datagram.Type && again.RequestId == datagram.RequestId
                    && again.TextLength == datagram.TextLength && again.Text == datagram.Text,
                "written and read again, the fields stay");
    datagram.TextString();
    return 0;
}
