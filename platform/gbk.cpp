/*
 * Converts between GBK bytes and Qt strings through iconv, with UTF-8 as the step between in both
 * directions. Bad input is treated differently each way: decoding marks it and goes on, encoding
 * refuses the whole text. Each call opens its own conversion descriptor, held by a small owner
 * that closes it on every return, so calls share no state.
 */
#include "platform/gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace lumivex {

namespace {

class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

} // namespace

QString GbkToUnicode(QByteArrayView bytes) {
    Iconv cd("UTF-8", "GBK");
    if (!cd.ok())
        return QString::fromLatin1(bytes.data(), bytes.size());
    QByteArray out;
    out.resize(bytes.size() * 3 + 8);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        // On failure iconv leaves the pointers and counts where it stopped, so what was converted
        // is kept and the loop resumes at the offending byte.
        if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: every GBK byte gives at most 3 UTF-8 bytes
        // A byte that starts no character (or a sequence cut off at the end): mark it and go
        // on with the next byte.
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        if (dstLeft < 3)
            break;
        std::copy(kReplacement, kReplacement + 3, dst);
        dst += 3;
        dstLeft -= 3;
        ++in;
        --inLeft;
        // Puts the descriptor back in its initial state before the next try.
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<qsizetype>(dst - out.data()));
    return QString::fromUtf8(out);
}

std::optional<QByteArray> UnicodeToGbk(const QString& text) {
    Iconv cd("GBK", "UTF-8");
    if (!cd.ok())
        return std::nullopt;
    QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.resize(utf8.size() * 2 + 8);
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(static_cast<qsizetype>(dst - out.data()));
    return out;
}

} // namespace lumivex
