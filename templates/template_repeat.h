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

// What RepeatTemplatesForAllPhotos would do now, without doing it: how many templates it would
// add and the album's length (template frames) before and after.
struct RepeatPlan {
    int added = 0;
    long long framesBefore = 0;
    long long framesAfter = 0;
};
RepeatPlan PlanRepeatForAllPhotos(const Project& project);

// Takes out the templates that repetition added (newest first), with their slots and folders;
// the photos in their slots wait for slots again. Returns how many went.
int RemoveRepeatedTemplates(Project& project, JobHost& host);

} // namespace lumivex
