// Texts between the runner's logic (bytes in the active code page) and Qt, and the resource texts as Qt shows
// them.
#pragma once

#include <QString>
#include <string>

#include "migrate/tallyrun/tr_messages.h"

namespace tallyrun {

inline QString qs(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ss(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

/// Resource string `id` as a Qt text.
inline QString qmsg(int id, const std::vector<std::string>& args = {}) {
    return qs(trMsgText(id, args));
}

}  // namespace tallyrun
