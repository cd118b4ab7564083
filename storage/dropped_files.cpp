/*
 * Turns the paths of a drop into lists of templates, photos, songs and lyrics, puts songs and
 * lyrics into matching order and words the messages about what was left out. SortDroppedFiles
 * opens folders one level deep, removes repeats and asks DroppedFileKind about each remaining
 * file, which accepts an extension only when the content agrees. PairDroppedLyrics then works on
 * names alone, and ReportSongsWithoutLyrics needs its result together with the number of songs
 * really added. The caller carries the structs from one step to the next.
 */
#include "storage/dropped_files.h"

#include "lyrics/lrc_parser.h"
#include "model/job_host.h"
#include "platform/audio_input.h"
#include "templates/package_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace lumivex {

namespace {

constexpr qint64 kHeadBytes = 64 * 1024;
constexpr int kNamedFiles = 10; // more unknown files than this are counted, not named

// A file that cannot be opened gives an empty head, which matches no picture or MP3 signature.
QByteArray ReadHead(const QString& path, qint64 bytes = kHeadBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(bytes);
}

bool IsPackage(const QString& path) {
    namespace pf = package_format;
    QFile f(path);
    // The size test has to come before the seek, since a file shorter than the directory would
    // give a negative offset. A file of 100000 bytes is read from offset 10731.
    if (!f.open(QIODevice::ReadOnly) || f.size() < pf::kDirectorySize ||
        !f.seek(f.size() - pf::kDirectorySize))
        return false;
    const QStringList fields = pf::SplitFields(pf::DirectoryText(f.read(pf::kDirectorySize)));
    // SplitFields returns only text closed by a separator, so a tail without one gives an empty
    // list and has no fields[0] to compare.
    return !fields.isEmpty() && fields[0] == pf::SignatureText();
}

bool IsPicture(const QByteArray& head) {
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n");
}

// An MPEG audio frame header: sync, a version, a layer, a bit rate and a sample rate that exist.
bool IsMpegAudioHeader(const uchar* b) {
    // The masks pick out the rest of the sync bits, the version (01 is reserved), the layer (00 is
    // reserved), the bit rate index (15 is invalid) and the sample rate index (3 is reserved). FF
    // FB 90 passes, while a run of FF bytes fails on the bit rate.
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x18) != 0x08 && (b[1] & 0x06) != 0 &&
           (b[2] & 0xF0) != 0xF0 && (b[2] & 0x0C) != 0x0C;
}

bool IsMp3(const QByteArray& head) {
    if (head.startsWith("ID3"))
        return true;
    // Untagged files start with their first frame, sometimes after a little zero padding.
    qsizetype i = 0;
    while (i < head.size() && head[i] == '\0')
        ++i;
    // A head of zeros only leaves i at its end and fails here, so a file with longer padding is
    // left to DecoderOpens.
    return i + 4 <= head.size() && IsMpegAudioHeader(reinterpret_cast<const uchar*>(head.constData()) + i);
}

// What the music import opens: an MP3 in a WAV wrapper, or cut from a stream in the middle of a
// frame, is a song although it does not start like one.
bool DecoderOpens(const QString& path) {
    ff::AudioInput audio;
    return ff::OpenAudioInput(QFile::encodeName(path).toStdString(), audio).ok();
}

bool IsLrc(const QByteArray& head) {
    // One matching line is enough. Leading blanks and either case are allowed, so " [TI:Song]" and
    // "[00:12.50]la" count, while "[verse]" does not.
    static const QRegularExpression tag(QStringLiteral("^\\s*\\[(\\d+:\\d+|ti:|ar:|al:|by:|offset:)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : DecodeLrcLines(head))
        if (tag.match(line).hasMatch())
            return true;
    return false;
}

} // namespace

// The extension picks the one test to run, so content never moves a file to another kind: a PNG
// picture named .mp3 does not become a Photo. A .jpg holding PNG data is still one, because
// IsPicture takes either signature.
DroppedKind DroppedFileKind(const QString& path) {
    const QFileInfo info(path);
    // Missing paths, folders and pipes stop here, before an open that could block.
    if (!info.isFile())
        return DroppedKind::Unknown;
    const QString ext = info.suffix().toLower();
    if (ext == QLatin1String("mpg"))
        return IsPackage(path) ? DroppedKind::Template : DroppedKind::Unknown;
    // Eight bytes are enough for the longer of the two signatures, the PNG one.
    if (ext == QLatin1String("jpg") || ext == QLatin1String("png"))
        return IsPicture(ReadHead(path, 8)) ? DroppedKind::Photo : DroppedKind::Unknown;
    // The head test is the cheap one and runs first; the decoder opens the file only when that
    // test fails.
    if (ext == QLatin1String("mp3"))
        return IsMp3(ReadHead(path, 4096)) || DecoderOpens(path) ? DroppedKind::Song : DroppedKind::Unknown;
    if (ext == QLatin1String("lrc"))
        return IsLrc(ReadHead(path)) ? DroppedKind::Lyric : DroppedKind::Unknown;
    return DroppedKind::Unknown;
}

DroppedFiles SortDroppedFiles(const QStringList& paths) {
    QStringList files;
    DroppedFiles sorted;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            // Without QDir::Hidden, hidden files are not listed, so a folder holding nothing else
            // counts as empty. Sorting is left to NaturalLess below.
            QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
            std::sort(names.begin(), names.end(), NaturalLess);
            for (const QString& name : std::as_const(names))
                files << dir.filePath(name);
            if (names.isEmpty())
                sorted.emptyFolders << info.absoluteFilePath();
        } else {
            // A path that does not exist lands here too and comes out as Unknown, so the user
            // still hears of it.
            files << path;
        }
    }
    QSet<QString> seen;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // The canonical path resolves links, so a link and its target count as one file and the
        // first given wins. It is empty for a missing file, and then all missing files would share
        // one key; the absolute path keeps them apart.
        const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const QString absolute = info.absoluteFilePath();
        switch (DroppedFileKind(file)) {
        case DroppedKind::Template:
            sorted.templates << absolute;
            break;
        case DroppedKind::Photo:
            sorted.photos << absolute;
            break;
        case DroppedKind::Song:
            sorted.songs << absolute;
            break;
        case DroppedKind::Lyric:
            sorted.lyrics << absolute;
            break;
        case DroppedKind::Unknown:
            sorted.unknown << absolute;
            break;
        }
    }
    return sorted;
}

namespace {

// The first kNamedFiles of `paths`, one a line, and how many there are in all when more.
QString NamedList(const QStringList& paths, const QString& counted) {
    QStringList named;
    for (const QString& file : paths.mid(0, kNamedFiles))
        named << QDir::toNativeSeparators(file);
    if (paths.size() > kNamedFiles)
        named << counted.arg(paths.size());
    return named.join(QLatin1Char('\n'));
}

} // namespace

void ReportUnknownDroppedFiles(const DroppedFiles& files, JobHost& host) {
    if (!files.unknown.isEmpty())
        host.showMessage(QStringLiteral("导入文件"),
                         QStringLiteral("以下文件不是模板、照片、音乐或歌词文件,没有导入:\n%1")
                             .arg(NamedList(files.unknown, QStringLiteral("…… 共 %1 个文件"))),
                         {QStringLiteral("确定")});
    if (!files.emptyFolders.isEmpty())
        host.showMessage(QStringLiteral("导入文件"),
                         QStringLiteral("以下文件夹里没有文件,没有导入(文件夹里的子文件夹不会打开):\n%1")
                             .arg(NamedList(files.emptyFolders, QStringLiteral("…… 共 %1 个文件夹"))),
                         {QStringLiteral("确定")});
}

bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Numbers by value: leading zeros skipped, then the longer is larger, else digit by digit.
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            qsizetype si = i, sj = j;
            // The bound keeps the last digit, so "000" is compared as "0" and not as an empty run.
            while (si + 1 < ei && a[si] == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b[sj] == QLatin1Char('0'))
                ++sj;
            // Comparing lengths and then digits needs no conversion to an integer, so a long run
            // cannot overflow. For "007" and "10" the lengths are 1 and 2, which puts 7 first.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            if (const int c = QStringView(a).sliced(si, ei - si).compare(QStringView(b).sliced(sj, ej - sj));
                c != 0)
                return c < 0;
            // Equal numbers can have runs of different length, as "01" and "1" do, so i and j may
            // differ from here on.
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // At least one name is used up here, and the one with less left comes first: "a" before "a1".
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Names that differ only in case or leading zeros still have one order.
    return a < b;
}

DroppedSongsAndLyrics PairDroppedLyrics(const QStringList& songs, const QStringList& lyrics) {
    // Only the last suffix is cut, so "My.Song.mp3" and "my.song.LRC" both become "my.song".
    const auto base = [](const QString& path) { return QFileInfo(path).completeBaseName().toCaseFolded(); };
    // Each song's own LRC: the first one of its base name not taken by an earlier song.
    QList<int> own(songs.size(), -1);
    QList<bool> taken(lyrics.size(), false);
    for (int s = 0; s < songs.size(); ++s) {
        const QString name = base(songs[s]);
        for (int l = 0; l < lyrics.size(); ++l) {
            if (!taken[l] && base(lyrics[l]) == name) {
                own[s] = l;
                taken[l] = true;
                break;
            }
        }
    }
    QStringList rest;
    for (int l = 0; l < lyrics.size(); ++l)
        if (!taken[l])
            rest << lyrics[l];
    DroppedSongsAndLyrics paired;
    // Own lyrics were settled for all songs beforehand, so an earlier song cannot take a later
    // one's file. Songs a, b, c with c.lrc and x.lrc give a with x.lrc, c with c.lrc, and b last
    // without lyrics.
    for (int s = 0; s < songs.size(); ++s) {
        if (own[s] >= 0) {
            paired.songs << songs[s];
            paired.lyrics << lyrics[own[s]];
        } else if (!rest.isEmpty()) {
            paired.songs << songs[s];
            paired.lyrics << rest.takeFirst();
        } else {
            paired.songsWithoutLyrics << songs[s];
        }
    }
    // At most one of these two appends adds anything, because a song goes without lyrics only once
    // `rest` is empty. That keeps lyric i beside song i.
    paired.songs << paired.songsWithoutLyrics;
    paired.lyrics << rest;
    return paired;
}

void ReportSongsWithoutLyrics(const DroppedSongsAndLyrics& pairing, int added, JobHost& host) {
    if (pairing.lyrics.isEmpty())
        return;
    // The songs without lyrics come last; those the import did not take are not named.
    const qsizetype withLyrics = pairing.songs.size() - pairing.songsWithoutLyrics.size();
    // With 5 songs, 2 of them without lyrics, withLyrics is 3: `added` 4 names one song. `added` 2
    // would give -1, which mid takes as "everything", hence the lower bound of 0.
    const QStringList named = pairing.songsWithoutLyrics.mid(0, std::max<qsizetype>(0, added - withLyrics));
    if (named.isEmpty())
        return;
    host.showMessage(
        QStringLiteral("导入文件"),
        QStringLiteral("以下歌曲没有配上 LRC 歌词文件,播放时不显示歌词(已排在有歌词的歌曲后面):\n%1")
            .arg(NamedList(named, QStringLiteral("…… 共 %1 首歌曲"))),
        {QStringLiteral("确定")});
}

} // namespace lumivex
