#pragma once

#include <QString>

namespace flash {

// A file of this room's resources (flash.qrc) as text.
QString Resource(const QString& name);

} // namespace flash
