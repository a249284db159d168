#include "FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

std::filesystem::path NativePath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

QByteArray Encoded(const QString& fileName)
{
    return QFile::encodeName(fileName);
}

// Flushes a file or a folder entry to the disk; a folder is opened read-only.
bool SyncPath(const QString& path, int flags)
{
    const int fd = ::open(Encoded(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool SyncFolderOf(const QString& fileName)
{
    return SyncPath(QFileInfo(fileName).absolutePath(), O_RDONLY | O_DIRECTORY);
}

// The hidden side names an operation reserved beside `fileName` with `suffix`.
QStringList HiddenSideNames(const QString& fileName, const QString& suffix)
{
    const QFileInfo info(fileName);
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({QStringLiteral(".%1.??????%2").arg(info.fileName(), suffix)}, QDir::Files | QDir::Hidden);
    QStringList paths;
    for (const QString& name : names)
        paths.append(folder.filePath(name));
    return paths;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor on every way out.
struct TFileDescriptor {
    int fd;
    explicit TFileDescriptor(int descriptor) : fd(descriptor) {}
    ~TFileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
};

// Gives a file in the trash (`inTrash`, in its "files" folder) the record of
// the file `name` beside its original place: the trash lists it, and puts it
// back, under that name. Left as it is when that cannot be done.
void RenameInTrash(const QString& inTrash, const QString& name)
{
    const QFileInfo trashed(inTrash);
    const QDir files = trashed.absoluteDir();
    const QDir info(files.absoluteFilePath(QStringLiteral("../info")));
    const QString oldRecord = info.filePath(trashed.fileName() + QStringLiteral(".trashinfo"));
    QFile record(oldRecord);
    if (!record.open(QIODevice::ReadOnly))
        return;
    QByteArrayList lines = record.readAll().split('\n');
    record.close();
    bool named = false;
    for (QByteArray& line : lines) {
        if (!line.startsWith("Path="))
            continue;
        // The original folder stays; the last part of the path becomes `name`.
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
        const QString renamed = path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + name;
        line = "Path=" + QUrl::toPercentEncoding(renamed, "/");
        named = true;
    }
    if (!named)
        return;
    // A record is made first and owns its name, as every trash user does.
    const QFileInfo shown(name);
    for (int number = 1; number < 1000; ++number) {
        const QString candidate =
            number == 1 ? name
                        : QStringLiteral("%1.%2%3")
                              .arg(shown.completeBaseName())
                              .arg(number)
                              .arg(shown.suffix().isEmpty() ? QString() : QLatin1Char('.') + shown.suffix());
        QFile newRecord(info.filePath(candidate + QStringLiteral(".trashinfo")));
        if (files.exists(candidate) || !newRecord.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        const bool written = newRecord.write(lines.join('\n')) >= 0 && newRecord.flush();
        newRecord.close();
        if (written && ::rename(Encoded(inTrash).constData(), Encoded(files.filePath(candidate)).constData()) == 0) {
            QFile::remove(oldRecord);
        } else {
            newRecord.remove();
        }
        return;
    }
}

void RemoveWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

namespace FileOps {

QString TildeName(const QString& fileName)
{
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return fileName + QStringLiteral(".~");
    return fileName.left(dot) + QStringLiteral(".~") + fileName.mid(dot + 1);
}

bool Move(const QString& source, const QString& target, bool replace)
{
    // QFile::rename never replaces a target and copies across file systems itself.
    if (!replace)
        return QFile::rename(source, target);
    std::error_code error;
    std::filesystem::rename(NativePath(source), NativePath(target), error);
    if (!error)
        return true;
    if (!QFileInfo(source).isFile())
        return false;
    return Copy(source, target, true) && QFile::remove(source);
}

bool Copy(const QString& source, const QString& target, bool overwrite)
{
    QString destination = target;
    if (QFileInfo(target).isDir())
        destination = QDir(target).filePath(QFileInfo(source).fileName());
    std::error_code error;
    const auto options =
        overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
    return std::filesystem::copy_file(NativePath(source), NativePath(destination), options, error) && !error;
}

bool CopyContents(const QString& source, const QString& target, QString& error,
                  const std::function<bool(qint64 done, qint64 total)>& advance)
{
    error.clear();
    const TFileDescriptor in(::open(Encoded(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        error = SystemError(errno);
        return false;
    }
    const TFileDescriptor out(::open(Encoded(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        error = SystemError(errno);
        return false;
    }
    struct stat info {
    };
    const qint64 total = ::fstat(in.fd, &info) == 0 ? qint64(info.st_size) : 0;
    std::vector<char> buffer(1 << 20);
    qint64 done = 0;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = SystemError(errno);
            return false;
        }
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out.fd, buffer.data() + written, std::size_t(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                error = SystemError(errno);
                return false;
            }
            written += put;
        }
        done += got;
        if (advance && !advance(done, total))
            return false;
    }
    if (::fsync(out.fd) != 0) {
        error = SystemError(errno);
        return false;
    }
    return true;
}

bool MoveToTrash(const QString& fileName, const QString& shownName)
{
    // Qt puts a file into "files" below the working folder when the user's
    // data folder, which holds the trash, does not exist yet; make it first.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(fileName, &inTrash))
        return false;
    const QString name = QFileInfo(shownName).fileName();
    if (!name.isEmpty() && name != QFileInfo(fileName).fileName())
        RenameInTrash(inTrash, name);
    return true;
}

bool ReplaceAtomically(const QString& source, const QString& target)
{
    // The data goes to the disk before the name does: after a power cut the
    // name holds the old file or the whole new one, never an empty one.
    if (!SyncFile(source))
        return false;
    if (::rename(Encoded(source).constData(), Encoded(target).constData()) != 0)
        return false;
    SyncFolderOf(target);
    return true;
}

bool RenameNoReplace(const QString& source, const QString& target)
{
    const QByteArray from = Encoded(source);
    const QByteArray to = Encoded(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        SyncFolderOf(target);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the check and the rename are two steps,
    // which is enough on the one desktop that writes these names.
    if (QFileInfo::exists(target) || ::rename(from.constData(), to.constData()) != 0)
        return false;
    SyncFolderOf(target);
    return true;
}

bool HardLink(const QString& existing, const QString& link)
{
    return ::link(Encoded(existing).constData(), Encoded(link).constData()) == 0;
}

bool SyncFile(const QString& fileName)
{
    return SyncPath(fileName, O_RDONLY);
}

QString ReserveSideName(const QString& fileName, const QString& suffix)
{
    const QFileInfo info(fileName);
    QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX%2").arg(info.fileName(), suffix)));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

TSideFiles FindSideFiles(const QString& fileName)
{
    TSideFiles side;
    const QString tilde = TildeName(fileName);
    if (QFileInfo(tilde).isFile())
        side.originals.append(tilde);
    side.originals.append(HiddenSideNames(fileName, QStringLiteral(".old")));
    if (QFileInfo(tilde + QLatin1Char('_')).isFile())
        side.incoming.append(tilde + QLatin1Char('_'));
    side.incoming.append(HiddenSideNames(fileName, QStringLiteral(".new")));
    return side;
}

void RemoveIncomingCopies(const QString& fileName)
{
    for (const QString& incoming : HiddenSideNames(fileName, QStringLiteral(".new")))
        RemoveWithJournal(incoming);
}

void CleanFolder(const QString& folder)
{
    static const QRegularExpression incoming(QStringLiteral("^\\..+\\.(qpdt|mdb)\\.[A-Za-z0-9]{6}\\.new$"));
    // The file an original (".~qpdt", ".~qpdt_", ".<name>.XXXXXX.old") was kept for.
    static const QRegularExpression tilde(QStringLiteral("^(.+)\\.~(qpdt|mdb)_?$"));
    static const QRegularExpression old(QStringLiteral("^\\.(.+\\.(qpdt|mdb))\\.[A-Za-z0-9]{6}\\.old$"));
    const QDir dir(folder);
    QStringList owners;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (incoming.match(name).hasMatch()) {
            RemoveWithJournal(dir.filePath(name));
        } else if (const QRegularExpressionMatch match = tilde.match(name); match.hasMatch()) {
            owners.append(match.captured(1) + QLatin1Char('.') + match.captured(2));
        } else if (const QRegularExpressionMatch kept = old.match(name); kept.hasMatch()) {
            owners.append(kept.captured(1));
        }
    }
    owners.removeDuplicates();
    for (const QString& owner : owners) {
        if (QFileInfo(dir.filePath(owner)).isFile())
            CleanSideFiles(dir.filePath(owner));
    }
}

QStringList CleanSideFiles(const QString& fileName)
{
    QStringList kept;
    const TSideFiles side = FindSideFiles(fileName);
    for (const QString& incoming : side.incoming) {
        RemoveWithJournal(incoming);
        if (QFileInfo::exists(incoming))
            kept.append(incoming);
    }
    for (const QString& original : side.originals) {
        // A second name of the file itself is only a name; anything else is
        // the replaced file, which its operation was sending to the trash.
        if (SameFile(original, fileName))
            QFile::remove(original);
        else
            MoveToTrash(original, fileName);
        QFile::remove(original + QStringLiteral("-journal"));
        if (QFileInfo::exists(original))
            kept.append(original);
    }
    return kept;
}

bool IsWritable(const QString& path)
{
    return ::access(Encoded(path).constData(), W_OK) == 0;
}

bool SameFile(const QString& first, const QString& second)
{
    struct stat a {
    };
    struct stat b {
    };
    if (::stat(Encoded(first).constData(), &a) != 0 || ::stat(Encoded(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace FileOps
