#pragma once
// The description of a work record is HTML that anyone could have written (an imported file, a
// shared record). Before it goes into a page or a mail, or in from a file, it keeps only markup
// that formats: no scripts, event attributes, frames, forms or script addresses. What is kept
// stays as it was written, so markup that was safe already comes out unchanged. No widgets.

#include <QString>

#include <functional>

// What becomes of a local picture's address ("file:///..." or an absolute path): the address to
// write in its place, or an empty text to leave the picture without one.
using LocalPictureSource = std::function<QString(const QString &address)>;

// Local pictures ("file:///..." or an absolute path in a picture's source: the user's own,
// inserted in the editor) keep their address unless localPicture says otherwise.
QString SafeMarkup(const QString &html, const LocalPictureSource &localPicture = {});

// Whether a text is markup rather than plain text: it holds a tag of an HTML element or a
// character reference ("&amp;", "&#20320;").
bool IsMarkup(const QString &text);
