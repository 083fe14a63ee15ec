#ifndef BUILDINFO_H
#define BUILDINFO_H

// Facts about this build, written into the build folder when the program is built.
namespace BuildInfo
{

// The application's version, "major.minor.patch".
extern const char *const version;
// The build's number.
extern const char *const buildNumber;
// The source revision that was built: 40 lowercase hexadecimal digits.
extern const char *const revision;
// The date of that revision, as "Mon Mar 23 19:01:50 2026 +0100".
extern const char *const date;
// The organisation's e-mail address and web address (without scheme).
extern const char *const organizationContact;
extern const char *const organizationWebsite;
// The update servers the program starts with, in order (host names with an optional port).
constexpr int updateServerCount = 2;
extern const char *const updateServers[updateServerCount];

} // namespace BuildInfo

#endif // BUILDINFO_H
