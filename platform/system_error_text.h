#pragma once

#include <QString>

class QFileDevice;

namespace lumivex {

// Chinese texts for the system's and FFmpeg's error codes, kept in one place so that no message
// a user reads carries an English system text.
QString SystemErrorText(int errnum);            // an errno value
QString AvErrorText(int averror);               // an FFmpeg AVERROR code
QString FileErrorText(const QFileDevice& file); // after a failed open, read or write

} // namespace lumivex
