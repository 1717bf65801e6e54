#pragma once

#include <string>
#include <vector>

// A document that could not be read is moved aside before it is written anew,
// so that what it held is not lost: "<name>.<date>T<time>.bad" in its folder.
namespace vlm::files
{
// Answers the path it was moved to, or "" when there was no file or the move failed.
std::string setAsideDamagedFile(const std::string& path);

// A document the program falls back to defaults for: moved aside as above,
// and a notice for the player kept until the page takes it, saying that
// `what` (e.g. "The settings") could not be read and were reset. Answers the
// path it was moved to, or "" (and no notice) when it could not be moved, is
// a folder or no file at all, or held nothing: no bytes, or zero bytes alone
// (nothing is lost when a write replaces it). A named pipe, a socket or a
// device is moved aside unopened.
std::string resetDamagedDocument(const std::string& path, const std::string& what);

// A notice for the player about a settings document that is not a damaged
// one (one that cannot be saved, say), kept with the notices above.
void keepDocumentNotice(const std::string& notice);

// The notices noted since the last call, oldest first; each is answered once.
std::vector<std::string> takeDocumentResetNotices();
} // namespace vlm::files
