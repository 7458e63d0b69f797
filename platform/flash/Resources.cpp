#include "platform/flash/Resources.h"

#include <QFile>

// Outside any namespace, as Qt asks; the resources of a static library are not there before this.
static void InitFlashResources()
{
    Q_INIT_RESOURCE(flash);
}

namespace flash {

QString Resource(const QString& name)
{
    static const bool initialised = (InitFlashResources(), true);
    Q_UNUSED(initialised);
    QFile file(QStringLiteral(":/flash/") + name);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace flash
