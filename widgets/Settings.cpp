#include "Settings.h"

Settings::Settings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("artidx-compare"),
                QStringLiteral("artidx-compare"))
{
}

std::array<QString, 2> Settings::Pair(const QString& first, const QString& second) const
{
    return {settings_.value(first).toString(), settings_.value(second).toString()};
}

void Settings::RememberPair(const QString& first, const QString& second, const std::array<QString, 2>& values)
{
    if (Pair(first, second) == values)
        return;
    settings_.setValue(first, values[0]);
    settings_.setValue(second, values[1]);
    Save();
}

std::array<QString, 2> Settings::Paths() const
{
    return Pair(QStringLiteral("paths/first"), QStringLiteral("paths/second"));
}

void Settings::RememberPaths(const QString& first, const QString& second)
{
    RememberPair(QStringLiteral("paths/first"), QStringLiteral("paths/second"), {first, second});
}

std::array<QString, 2> Settings::DataPaths() const
{
    return Pair(QStringLiteral("paths/data1"), QStringLiteral("paths/data2"));
}

void Settings::RememberDataPaths(const QString& first, const QString& second)
{
    RememberPair(QStringLiteral("paths/data1"), QStringLiteral("paths/data2"), {first, second});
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
