#pragma once

namespace lumivex {

class JobHost;
class Project;

// Imports the project's templates again, in the order they stand, one package at a time, until
// every photo in no slot yet has a free slot of its type (a type that no template has a slot
// for is left alone). The cycle continues where an earlier run left off: A B C A becomes
// A B C A B C ... Progress stays the caller's; messages go to `host`. Returns how many
// templates were added.
int RepeatTemplatesForAllPhotos(Project& project, JobHost& host);

} // namespace lumivex
