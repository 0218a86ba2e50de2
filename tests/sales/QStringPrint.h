#pragma once

#include <QString>
#include <ostream>

// Texts in the failures of the sales tests as they read.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
