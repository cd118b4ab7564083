#pragma once

#include <QString>

namespace lumivex {

class Project;

// Fixed paths relative to the data root (Edit3) or the program folder.
namespace rel {
inline constexpr const char* kDataFolder = "vardex";
inline constexpr const char* kFrameFolder = "vardex/dc/l_n/";
inline constexpr const char* kFrameFile = "vardex/dc/l_n/l_n.bmp";
inline constexpr const char* kPackageScratch = "vardex/dc/m_h_m.dll";
inline constexpr const char* kThumbFolder = "vardex/vaxo/pic/";
inline constexpr const char* kTemplateRoot = "vardex/vaxo/xj_t";
inline constexpr const char* kPngCanvas = "vardex/vaxo/n_c_2/n_c_2.png";
inline constexpr const char* kBlankMovie = "vardex/vaxo/l_s_2/l_s_2.dll";
inline constexpr const char* kLyricMovie = "vardex/vaxo/l_s_2/l_s9.dll";
// Below the program folder.
inline constexpr const char* kSongCache = "y_w_x2/y_w_x1/";
inline constexpr const char* kLyricCache = "y_w_x2/y_w_x2/";
} // namespace rel

// The data root text followed by a relative path; no separator is inserted.
QString DataPath(const Project& project, const QString& relative);
QString ProgramPath(const Project& project, const QString& relative);

// "vardex/vaxo/xj_t/xj_t" + n under the data root (no trailing '/').
QString TemplateFolder(const Project& project, int templateNumber);
// The template's movie: template folder + "/tp0" + n + ".dll".
QString TemplateMoviePath(const Project& project, int templateNumber);

// The drive: $LUMIVEX_DRIVE when set, else ~/.local/share/lumivex.
QString DefaultDrive();

// True when `name` can be used as a file name inside a folder: not empty, no '/', '\\', "..",
// NUL or other control character. Names from template packages pass through it before any write.
bool IsSafeFileName(const QString& name);

// True when both paths name one existing file (the same device and inode: links, hard links
// and "../" lead to it). False when either does not exist.
bool SameFile(const QString& a, const QString& b);

// True when `path` exists but is no regular file (a pipe, device, socket or folder). Inputs are
// read from regular files only: opening a pipe waits for a writer for ever, a device never ends.
bool IsSpecialFile(const QString& path);

} // namespace lumivex
