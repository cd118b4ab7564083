#include "lyrics/lrc_parser.h"

#include "lyrics/lyric_timing.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "platform/gbk.h"
#include "platform/system_error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace lumivex {
namespace {

QString DecodeLrcText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec(QByteArrayView(bytes).sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Legacy Chinese LRC files are GBK, and files edited by hand mix both: each line is read
    // on its own, UTF-8 first, so one odd line does not spoil the rest. (A GBK byte pair never
    // holds a line feed, so lines split the same in both.)
    text.clear();
    text.reserve(bytes.size());
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.sliced(from, end - from);
        QStringDecoder lineUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = lineUtf8(line);
        text += lineUtf8.hasError() ? GbkToUnicode(line) : decoded;
        from = end;
    }
    return text;
}

bool IsHeaderKey(QStringView key) {
    return key == u"ti" || key == u"ar" || key == u"al" || key == u"by";
}

// Characters from 1-based position `from` to `to` inclusive, clamped to the text.
QString Chars(const QString& s, qsizetype from, qsizetype to) {
    if (from < 1)
        from = 1;
    if (to > s.size())
        to = s.size();
    return to < from ? QString() : s.mid(from - 1, to - from + 1);
}

// Scans one lyric line right to left and appends its time tags to the tag list.
void ScanLine(Project::LyricPreviewWindow& w, int lineRow) {
    QString line = w.suiListView1.subItem(lineRow, LrcLineColumn::Text);
    const qsizetype n = line.size();
    if (n == 0)
        return;
    QList<qsizetype> opens, closes; // 1-based positions, in the order found
    QString text;
    // The last character is never examined.
    for (qsizetype p = n - 1; p >= 1; --p) {
        const QChar ch = p <= line.size() ? line.at(p - 1) : QChar();
        if (ch == u']') {
            closes.append(p);
        } else if (ch == u'[') {
            const qsizetype k = opens.size();
            // The k-th '[' from the right pairs with the k-th ']' from the
            // right; without one it is plain text.
            if (k >= closes.size())
                continue;
            opens.append(p);
            const qsizetype c = closes.at(k);
            const QString tag = Chars(line, p + 1, c - 1);
            const bool adjacent = k > 0 && closes.last() + 1 == opens.at(k - 1);
            if (!adjacent)
                text = Chars(line, c + 1, line.size());
            w.suiListView2.append({QString::number(w.suiListView2.count() + 1), tag, text});
            line = line.left(p - 1);
            w.suiListView1.setSubItem(lineRow, LrcLineColumn::Text, line);
        }
    }
    w.suiListBox1.clear();
    w.suiListBox2.clear();
    for (qsizetype p : opens)
        w.suiListBox1 << QString::number(p);
    for (qsizetype p : closes)
        w.suiListBox2 << QString::number(p);
}

void ClearWorkingLists(Project::LyricPreviewWindow& w) {
    w.suiListView1.clear();
    w.suiListView2.clear();
    w.suiListBox3.clear();
}

void BuildTables(Project::LyricPreviewWindow& w, const QStringList& lines) {
    for (const QString& line : lines) {
        if (line.endsWith(u']'))
            w.suiListBox3.append(line);
        else
            w.suiListView1.append({QString::number(w.suiListView1.count() + 1), line});
    }

    for (int r = 0; r < w.suiListView1.count(); ++r)
        ScanLine(w, r);

    // Header tags that stood in lyric lines join the header lines, key by key.
    for (const QStringView key : {u"ti", u"ar", u"al", u"by"}) {
        for (int r = 0; r < w.suiListView2.count();) {
            const QString tag = w.suiListView2.subItem(r, TimeTagColumn::Tag);
            if (QStringView(tag).left(2) == key) {
                w.suiListBox3.append(u'[' + tag + u']');
                w.suiListView2.removeAt(r);
            } else {
                ++r;
            }
        }
    }

    for (const QString& header : std::as_const(w.suiListBox3)) {
        const QStringView key = QStringView(header).mid(1, 2);
        if (header.size() >= 3 && IsHeaderKey(key))
            w.suiListView2.append({QString::number(w.suiListView2.count() + 1), key.toString(),
                                   Chars(header, 5, header.size() - 1)});
    }

    TextTable& table = w.suiListView3;
    table.clear();
    table.append({QStringLiteral("00:00"), QString()});
    for (int r = 0; r < w.suiListView2.count(); ++r)
        table.append(
            {w.suiListView2.subItem(r, TimeTagColumn::Tag), w.suiListView2.subItem(r, TimeTagColumn::Text)});
}

void BuildAll(Project::LyricPreviewWindow& w, const QStringList& lines) {
    BuildTables(w, lines);
    w.timedLines = ReadTimedLyrics(lines);
}

} // namespace

QStringList DecodeLrcLines(const QByteArray& bytes) {
    QString text = DecodeLrcText(bytes);
    text.remove(u'\r');
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

void ParseLrcBytes(Project& project, const QByteArray& bytes) {
    ClearWorkingLists(project.form12);
    BuildAll(project.form12, DecodeLrcLines(bytes));
}

Result<void> ParseLrcFile(Project& project, int row) {
    const TextTable& selection = project.form8.suiListView4;
    if (row < 0 || row >= selection.count())
        return Error{Error::Kind::Argument, {}, QStringLiteral("没有第 %1 个歌词文件。").arg(row + 1)};
    const QString path = selection.caption(row);
    ClearWorkingLists(project.form12);
    // Only regular files, and only as much as a lyric file can hold: a pipe would block and a
    // device or a huge file would fill the memory.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Error{Error::Kind::Read, path, QStringLiteral("无法读取歌词文件“%1”：不是普通文件").arg(path)};
    if (info.size() > kMaxLrcBytes)
        return Error{
            Error::Kind::Format, path,
            QStringLiteral("无法读取歌词文件“%1”：文件太大（超过 %2 字节）").arg(path).arg(kMaxLrcBytes)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{Error::Kind::Read, path,
                     QStringLiteral("无法读取歌词文件“%1”：%2").arg(path, FileErrorText(file))};
    const QByteArray bytes = file.read(kMaxLrcBytes);
    if (file.error() != QFileDevice::NoError)
        return Error{Error::Kind::Read, path,
                     QStringLiteral("无法读取歌词文件“%1”：%2").arg(path, FileErrorText(file))};
    BuildAll(project.form12, DecodeLrcLines(bytes));
    return {};
}

std::optional<QString> LookupLyric(const Project& project, const QString& key) {
    const TextTable& table = project.form12.suiListView3;
    for (int r = 0; r < table.count(); ++r)
        if (table.caption(r).startsWith(key, Qt::CaseInsensitive))
            return table.subItem(r, TimedLineColumn::Text);
    return std::nullopt;
}

} // namespace lumivex
