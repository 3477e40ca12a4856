#include "Settings.h"

#include "Text.h"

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

artidx::RememberedFiles Settings::Remembered() const
{
    const std::array<QString, 2> indexes = Pair(QStringLiteral("paths/first"), QStringLiteral("paths/second"));
    const std::array<QString, 2> data = Pair(QStringLiteral("paths/data1"), QStringLiteral("paths/data2"));
    return {{indexes[0].toStdString(), indexes[1].toStdString()}, {data[0].toStdString(), data[1].toStdString()}};
}

void Settings::Remember(const artidx::RememberedFiles& files)
{
    RememberPair(QStringLiteral("paths/first"), QStringLiteral("paths/second"),
                 {ToQString(files.indexes[0]), ToQString(files.indexes[1])});
    RememberPair(QStringLiteral("paths/data1"), QStringLiteral("paths/data2"),
                 {ToQString(files.data[0]), ToQString(files.data[1])});
}

QByteArray Settings::Geometry() const { return settings_.value(QStringLiteral("window/geometry")).toByteArray(); }

void Settings::RememberGeometry(const QByteArray& geometry)
{
    settings_.setValue(QStringLiteral("window/geometry"), geometry);
    Save();
}

std::string Settings::TakeFailure()
{
    if (!failed_ || said_)
        return {};
    said_ = true;
    return QObject::tr("The settings could not be saved in %1; the paths will not be remembered")
        .arg(settings_.fileName())
        .toStdString();
}

void Settings::Save()
{
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        failed_ = true;
}
