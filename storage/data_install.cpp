/*
 * Sets up the folders and files the program works with: the fixed folders first, then a copy of
 * the supplied tree over them, then the song and lyric caches. It can be repeated, because
 * existing folders are accepted and files with equal content are skipped. The first failure ends
 * it and leaves what was made so far.
 */
#include "storage/data_install.h"

#include "storage/install_layout.h"
#include "storage/paths.h"
#include "storage/working_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lumivex {

namespace {

// Sizes are compared first, so contents are read only when they match. A file that cannot be
// opened counts as different.
bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    return fa.readAll() == fb.readAll();
}

Result<void> copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // The relative path is joined on directly, so `to` must end in a slash: "a/b.txt" below
        // `from` becomes `to` + "a/b.txt".
        const QString dst = to + QDir(from).relativeFilePath(src);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(dst))
                return Error{Error::Kind::Write, dst, QStringLiteral("无法建立文件夹“%1”").arg(dst)};
            continue;
        }
        // QFile::copy() does not overwrite, so a differing file has to be removed before the copy.
        if (QFileInfo::exists(dst)) {
            if (sameContent(src, dst))
                continue;
            QFile::remove(dst); // an older supplied file is replaced by the new one
        }
        // The iterator may give a file before its folder, so the parent is made here; if that
        // fails, the copy below reports it.
        QDir().mkpath(QFileInfo(dst).path());
        if (!QFile::copy(src, dst))
            return Error{Error::Kind::Write, dst, QStringLiteral("无法把“%1”复制到“%2”").arg(src, dst)};
    }
    return {};
}

} // namespace

Result<QString> InstallDataTree(const QString& drive, const QString& sourceRoot,
                                const QString& programFolder) {
    const QString dataRoot = FindInstance(drive).dataRoot;
    const auto cannotCreate = [](const QString& folder) {
        return Error{Error::Kind::Write, folder, QStringLiteral("无法建立文件夹“%1”").arg(folder)};
    };
    // Made before any copying, so these folders exist even when there is no source.
    const char* supplied[] = {rel::kDataFolder,   rel::kFrameFolder,   rel::kThumbFolder,
                              rel::kTemplateRoot, "vardex/vaxo/n_c_2", "vardex/vaxo/l_s_2"};
    for (const char* folder : supplied) {
        if (!QDir().mkpath(dataRoot + QString::fromLatin1(folder)))
            return cannotCreate(dataRoot + QString::fromLatin1(folder));
    }
    // An empty source means folders only; a source that is named but missing is an error.
    if (!sourceRoot.isEmpty()) {
        if (!QFileInfo(sourceRoot).isDir())
            return Error{Error::Kind::Read, sourceRoot,
                         QStringLiteral("找不到程序数据的来源文件夹“%1”").arg(sourceRoot)};
        if (Result<void> copied = copyTree(QDir(sourceRoot).absolutePath() + QLatin1Char('/'), dataRoot);
            !copied)
            return copied.error();
    }
    for (const char* folder : {rel::kSongCache, rel::kLyricCache}) {
        if (!QDir().mkpath(programFolder + QString::fromLatin1(folder)))
            return cannotCreate(programFolder + QString::fromLatin1(folder));
    }
    return dataRoot;
}

// Stays empty when there is no supplied folder, which InstallDataTree() takes as nothing to copy.
QString BuiltInDataSource() {
    const QString supplied = SuppliedDataFolder();
    return supplied.isEmpty() ? QString() : supplied + QStringLiteral("/root");
}

} // namespace lumivex
