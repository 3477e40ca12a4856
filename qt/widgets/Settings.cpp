#include "Settings.h"

#include "Text.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <filesystem>
#include <system_error>

namespace {

const QString Name = QStringLiteral("artidx-compare");

// Where QSettings keeps our file, asked of a name nobody uses, so that ours is not opened yet.
QString SettingsFile()
{
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, Name, QStringLiteral("artidx-compare-place"));
    return QFileInfo(probe.fileName()).absolutePath() + QLatin1Char('/') + Name + QStringLiteral(".conf");
}

}  // namespace

Settings::Settings()
{
    const QString file = SettingsFile();
    // A pipe would hold the start up for good, and a folder or device is no settings file:
    // anything but a plain file is left alone, and said once.
    std::error_code error;
    const auto status = std::filesystem::status(QFile::encodeName(file).toStdString(), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        failure_ = QObject::tr("The settings file %1 is not a plain file; it is left alone and nothing is remembered")
                       .arg(file)
                       .toStdString();
        return;
    }
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QString Settings::Value(const QString& key) const { return settings_ ? settings_->value(key).toString() : QString(); }

std::array<QString, 2> Settings::Pair(const QString& first, const QString& second) const
{
    return {Value(first), Value(second)};
}

void Settings::RememberPair(const QString& first, const QString& second, const std::array<QString, 2>& values)
{
    if (!settings_ || Pair(first, second) == values)
        return;
    settings_->setValue(first, values[0]);
    settings_->setValue(second, values[1]);
    Save();
}

artidx::RememberedFiles Settings::Remembered() const
{
    const std::array<QString, 2> indexes = Pair(QStringLiteral("paths/first"), QStringLiteral("paths/second"));
    const std::array<QString, 2> data = Pair(QStringLiteral("paths/data1"), QStringLiteral("paths/data2"));
    const std::array<QString, 2> base = Pair(QStringLiteral("paths/base"), QStringLiteral("paths/dataBase"));
    return {{indexes[0].toStdString(), indexes[1].toStdString()},
            {data[0].toStdString(), data[1].toStdString()},
            {base[0].toStdString(), base[1].toStdString()}};
}

void Settings::Remember(const artidx::RememberedFiles& files)
{
    RememberPair(QStringLiteral("paths/first"), QStringLiteral("paths/second"),
                 {ToQString(files.indexes[0]), ToQString(files.indexes[1])});
    RememberPair(QStringLiteral("paths/data1"), QStringLiteral("paths/data2"),
                 {ToQString(files.data[0]), ToQString(files.data[1])});
    RememberPair(QStringLiteral("paths/base"), QStringLiteral("paths/dataBase"),
                 {ToQString(files.base[0]), ToQString(files.base[1])});
}

QByteArray Settings::Geometry() const
{
    return settings_ ? settings_->value(QStringLiteral("window/geometry")).toByteArray() : QByteArray();
}

void Settings::RememberGeometry(const QByteArray& geometry)
{
    if (!settings_)
        return;
    settings_->setValue(QStringLiteral("window/geometry"), geometry);
    Save();
}

QSize Settings::BytesSize() const
{
    return settings_ ? settings_->value(QStringLiteral("bytes/size")).toSize() : QSize();
}

void Settings::RememberBytesSize(const QSize& size)
{
    if (!settings_)
        return;
    settings_->setValue(QStringLiteral("bytes/size"), size);
    Save();
}

std::string Settings::TakeFailure()
{
    if (failure_.empty() || said_)
        return {};
    said_ = true;
    return failure_;
}

void Settings::Save()
{
    // The file is written anew and renamed into place; a link in its place is replaced, never
    // written through, as it might lead to any file, a compared index among them.
    const QString file = settings_->fileName();
    if (QFileInfo(file).isSymLink())
        QFile::remove(file);
    settings_->sync();
    // A file that could not be read keeps saying FormatError though the sync wrote it anew.
    if (settings_->status() == QSettings::AccessError && failure_.empty())
        failure_ = QObject::tr("The settings could not be saved in %1; the paths will not be remembered")
                       .arg(file)
                       .toStdString();
}
