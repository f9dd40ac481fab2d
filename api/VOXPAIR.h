// Bilingual insertion: a folder of subject-language lines and a folder of the same lines
// in the base language, paired by file name and laid out one pair after the other on the
// children "base" and "unique" of a parent track per keyword group, with the subject
// line's loudness optionally matched to its base line.
#pragma once

#include <string>
#include <vector>

namespace mx_api::VOXPAIR {

// startEndType 1 starts startPos seconds after the end of the project, any other value
// at startPos. The group of a file is the first keyword of trackNameList its name holds
// (letter case ignored), "None" without one. isRIDEFORM rides each subject line before
// its loudness is set, and only together with isVolMatch. The paths of subject lines
// without a base line of exactly the same file name are appended to
// unmatchedPathListOut; they are no failure.
//
// Returns 0. A subject folder that cannot be listed ends the call with the listing's code
// before anything is inserted. Otherwise every pair that can be laid out is, and the
// call ends with the code of the first failure: the base folder's listing, the SWS
// extension missing for the loudness work asked for (told once per call; the lines are
// still laid out), a line the host could not insert (ERR_FILE_OPEN), or a pair's
// measurement, ride or loudness setting. Code 0 only when everything asked for was done.
int VOXPAIR_InsertMediaItems(std::string subjectLangPath, std::string baseLangPath, double startPos,
                             double mediaInterval, int startEndType, bool isVolMatch, bool isRIDEFORM,
                             int RIDEFORM_ratioType, std::vector<std::string>& trackNameList,
                             std::vector<std::string>& unmatchedPathListOut);

}  // namespace mx_api::VOXPAIR
