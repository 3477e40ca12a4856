#include "Settings.h"

Settings::Settings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("artidx-compare"),
                QStringLiteral("artidx-compare"))
{
}

std::array<QString, 2> Settings::Paths() const
{
    return {settings_.value(QStringLiteral("paths/first")).toString(),
            settings_.value(QStringLiteral("paths/second")).toString()};
}

void Settings::RememberPaths(const QString& first, const QString& second)
{
    if (Paths() == std::array<QString, 2>{first, second})
        return;
    settings_.setValue(QStringLiteral("paths/first"), first);
    settings_.setValue(QStringLiteral("paths/second"), second);
    Save();
}

std::array<QString, 2> Settings::DataPaths() const
{
    return {settings_.value(QStringLiteral("paths/data1")).toString(),
            settings_.value(QStringLiteral("paths/data2")).toString()};
}

void Settings::RememberDataPaths(const QString& first, const QString& second)
{
    if (DataPaths() == std::array<QString, 2>{first, second})
        return;
    settings_.setValue(QStringLiteral("paths/data1"), first);
    settings_.setValue(QStringLiteral("paths/data2"), second);
    Save();
}

QByteArray Settings::Geometry() const { return settings_.value(QStringLiteral("window/geometry")).toByteArray(); }

void Settings::RememberGeometry(const QByteArray& geometry)
{
    settings_.setValue(QStringLiteral("window/geometry"), geometry);
    Save();
}

QString Settings::TakeFailure()
{
    if (!failed_ || said_)
        return {};
    said_ = true;
    return QObject::tr("The settings could not be saved in %1; the paths will not be remembered")
        .arg(settings_.fileName());
}

void Settings::Save()
{
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        failed_ = true;
}
