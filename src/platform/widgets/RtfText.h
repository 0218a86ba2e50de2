#pragma once

#include <QByteArray>

class QTextDocument;

// A small rich-text (RTF) writer and reader for the notepad's note.rtf: paragraphs of text
// runs with their font, size, bold, italic, underline and colour. Text outside ASCII is
// written as \uN escapes; the reader also takes \'hh bytes of the GBK code page, and skips
// what it does not know (pictures, style sheets, other destinations).

QByteArray documentToRtf(const QTextDocument& document);

// Replaces the document's content by the RTF's; text that is not RTF (no "{\rtf" at its
// start) is taken as plain UTF-8 text.
void rtfToDocument(const QByteArray& rtf, QTextDocument& document);
