// The host's binary interface as this plug-in calls it: opaque object types, the
// plug-in information record, and one function-pointer variable per host function,
// filled by name at load.
#pragma once

#include <cstdint>

// Opaque host objects: only their pointers are passed around, the plug-in never defines or
// dereferences them, and these distinct incomplete types keep a track pointer from being passed
// where an item pointer is expected.
struct ReaProject;
struct MediaTrack;
struct MediaItem;
struct MediaItem_Take;
struct TrackEnvelope;
// A pointer to an incomplete struct, following the Windows handle convention, so window handles
// form their own pointer type and the header needs no platform include.
typedef struct HWND__* HWND;
// Block and state types that appear only as pointer parameters of the source's virtual slots; the
// plug-in never builds or reads them.
struct PCM_source_transfer_t;
struct PCM_source_peaktransfer_t;
struct ProjectStateContext;

// The host's audio source object, used through its virtual table: every slot is
// declared in the host's order so that the few calls made land on the right ones.
class PCM_source {
 public:
  // The destructor is declared first so that it takes the first place in the table, as it does in
  // the host's layout; moving or removing it would shift every later slot and send each call to
  // the wrong host method.
  virtual ~PCM_source() {}
  // For a source the host returns, the host's own overrides fill every slot, so the pure and
  // default bodies here are never run; only the order and the signatures decide where a call
  // lands.
  virtual PCM_source* Duplicate() = 0;
  virtual bool IsAvailable() = 0;
  // A slot with a default body still takes one place in the table; dropping it because it looks
  // unneeded would move every later slot back by one.
  virtual void SetAvailable(bool) {}
  virtual const char* GetType() = 0;
  virtual const char* GetFileName() { return nullptr; }
  virtual bool SetFileName(const char*) = 0;
  virtual PCM_source* GetSource() { return nullptr; }
  virtual void SetSource(PCM_source*) {}
  virtual int GetNumChannels() = 0;
  virtual double GetSampleRate() = 0;
  virtual double GetLength() = 0;
  // The declared result types matter as much as the order: a double slot declared as int would
  // read its result from the wrong register on the common calling conventions.
  virtual double GetLengthBeats() { return -1.0; }
  virtual int GetBitsPerSample() { return 0; }
  virtual double GetPreferredPosition() { return -1.0; }
  // HWND here is the opaque handle declared above, so the slot's signature matches the host's
  // without any platform header.
  virtual int PropertiesWindow(HWND parent) = 0;
  virtual void GetSamples(PCM_source_transfer_t* block) = 0;
  virtual void GetPeakInfo(PCM_source_peaktransfer_t* block) = 0;
  virtual void SaveState(ProjectStateContext* ctx) = 0;
  virtual int LoadState(const char* firstline, ProjectStateContext* ctx) = 0;
  virtual void Peaks_Clear(bool deleteFile) = 0;
  virtual int PeaksBuild_Begin() = 0;
  virtual int PeaksBuild_Run() = 0;
  virtual void PeaksBuild_Finish() = 0;
  // The last declared slot; a slot added anywhere before it must sit at the host's own position,
  // or each slot after it is called in the wrong place.
  virtual int Extended(int, void*, void*, void*) { return 0; }
};

// The record the host passes at load and the one it passes, as null, at unload; its fields are
// read at fixed offsets, so their order and types must follow the host's record exactly.
struct reaper_plugin_info_t {
  int caller_version;
  HWND hwnd_main;
  // Declared with the host's signature so that the field after it, GetFunc, stays at its proper
  // offset.
  int (*Register)(const char* name, void* infostruct);
  // Looks up a host function by name and gives its address, or null when the host has no function
  // of that name; load passes it to REAPERAPI_LoadAPI only when the field itself is non-null.
  void* (*GetFunc)(const char* name);
};

// X(result, name, parameter list). One list yields the variables, their stubs and the
// import table; a family that needs another host function adds one line here.
#define MX_HOST_FUNCTIONS(X)                                                                   \
  X(int, plugin_register, (const char* name, void* infostruct))                               \
  X(int, CountTracks, (ReaProject * proj))                                                     \
  X(MediaTrack*, GetTrack, (ReaProject * proj, int trackidx))                                  \
  X(int, CountSelectedTracks, (ReaProject * proj))                                             \
  X(int, CountSelectedTracks2, (ReaProject * proj, bool wantmaster))                           \
  X(MediaTrack*, GetSelectedTrack, (ReaProject * proj, int seltrackidx))                       \
  X(void, InsertTrackAtIndex, (int idx, bool wantDefaults))                                    \
  X(void, DeleteTrack, (MediaTrack * tr))                                                      \
  X(MediaTrack*, GetParentTrack, (MediaTrack * track))                                         \
  X(int, GetTrackDepth, (MediaTrack * track))                                                  \
  X(bool, GetTrackName, (MediaTrack * track, char* bufOut, int bufOut_sz))                     \
  X(int, GetTrackColor, (MediaTrack * track))                                                  \
  X(void, SetTrackColor, (MediaTrack * track, int color))                                      \
  X(int, ColorToNative, (int r, int g, int b))                                                 \
  X(void, ColorFromNative, (int col, int* rOut, int* gOut, int* bOut))                         \
  X(double, GetMediaTrackInfo_Value, (MediaTrack * tr, const char* parmname))                  \
  X(bool, SetMediaTrackInfo_Value, (MediaTrack * tr, const char* parmname, double newvalue))   \
  X(bool, GetSetMediaTrackInfo_String,                                                         \
    (MediaTrack * tr, const char* parmname, char* stringNeedBig, bool setNewValue))            \
  X(void, SetTrackSelected, (MediaTrack * track, bool selected))                               \
  X(void, SetOnlyTrackSelected, (MediaTrack * track))                                          \
  X(int, CountProjectMarkers, (ReaProject * proj, int* num_markersOut, int* num_regionsOut))   \
  X(int, EnumProjectMarkers2,                                                                  \
    (ReaProject * proj, int idx, bool* isrgnOut, double* posOut, double* rgnendOut,            \
     const char** nameOut, int* markrgnindexnumberOut))                                        \
  X(int, EnumProjectMarkers3,                                                                  \
    (ReaProject * proj, int idx, bool* isrgnOut, double* posOut, double* rgnendOut,            \
     const char** nameOut, int* markrgnindexnumberOut, int* colorOut))                         \
  X(bool, SetProjectMarker3,                                                                   \
    (ReaProject * proj, int markrgnindexnumber, bool isrgn, double pos, double rgnend,         \
     const char* name, int color))                                                             \
  X(int, AddProjectMarker2,                                                                    \
    (ReaProject * proj, bool isrgn, double pos, double rgnend, const char* name, int wantidx,  \
     int color))                                                                               \
  X(bool, DeleteProjectMarkerByIndex, (ReaProject * proj, int markrgnidx))                     \
  X(bool, GetSetProjectInfo_String,                                                            \
    (ReaProject * project, const char* desc, char* valuestrNeedBig, bool is_set))              \
  X(int, CountMediaItems, (ReaProject * proj))                                                 \
  X(MediaItem*, GetMediaItem, (ReaProject * proj, int itemidx))                                \
  X(int, CountSelectedMediaItems, (ReaProject * proj))                                         \
  X(MediaItem*, GetSelectedMediaItem, (ReaProject * proj, int selitem))                        \
  X(int, CountTrackMediaItems, (MediaTrack * track))                                           \
  X(MediaItem*, GetTrackMediaItem, (MediaTrack * tr, int itemidx))                             \
  X(MediaTrack*, GetMediaItem_Track, (MediaItem * item))                                       \
  X(ReaProject*, GetItemProjectContext, (MediaItem * item))                                    \
  X(MediaItem*, AddMediaItemToTrack, (MediaTrack * tr))                                        \
  X(bool, DeleteTrackMediaItem, (MediaTrack * tr, MediaItem * it))                             \
  X(bool, MoveMediaItemToTrack, (MediaItem * item, MediaTrack * desttr))                       \
  X(void, SetMediaItemSelected, (MediaItem * item, bool selected))                             \
  X(void, SelectAllMediaItems, (ReaProject * proj, bool selected))                             \
  X(double, GetMediaItemInfo_Value, (MediaItem * item, const char* parmname))                  \
  X(bool, SetMediaItemInfo_Value, (MediaItem * item, const char* parmname, double newvalue))   \
  X(MediaItem_Take*, GetActiveTake, (MediaItem * item))                                        \
  X(MediaItem_Take*, GetTake, (MediaItem * item, int takeidx))                                 \
  X(int, CountTakes, (MediaItem * item))                                                       \
  X(MediaItem_Take*, AddTakeToMediaItem, (MediaItem * item))                                   \
  X(const char*, GetTakeName, (MediaItem_Take * take))                                         \
  X(double, GetMediaItemTakeInfo_Value, (MediaItem_Take * take, const char* parmname))         \
  X(bool, SetMediaItemTakeInfo_Value,                                                          \
    (MediaItem_Take * take, const char* parmname, double newvalue))                            \
  X(void*, GetSetMediaItemTakeInfo,                                                            \
    (MediaItem_Take * tk, const char* parmname, void* setNewValue))                            \
  X(bool, GetSetMediaItemTakeInfo_String,                                                      \
    (MediaItem_Take * tk, const char* parmname, char* stringNeedBig, bool setNewValue))        \
  X(PCM_source*, GetMediaItemTake_Source, (MediaItem_Take * take))                             \
  X(void, GetMediaSourceType, (PCM_source * source, char* typebufOut, int typebufOut_sz))      \
  X(int, GetMediaSourceNumChannels, (PCM_source * source))                                     \
  X(int, GetMediaSourceSampleRate, (PCM_source * source))                                      \
  X(void, PCM_Source_Destroy, (PCM_source * src))                                              \
  X(int, GetMediaItemTake_Peaks,                                                               \
    (MediaItem_Take * take, double peakrate, double starttime, int numchannels,                \
     int numsamplesperchannel, int want_extra_type, double* buf))                              \
  X(int, CountTakeEnvelopes, (MediaItem_Take * take))                                          \
  X(TrackEnvelope*, GetTakeEnvelope, (MediaItem_Take * take, int envidx))                      \
  X(TrackEnvelope*, GetTakeEnvelopeByName, (MediaItem_Take * take, const char* envname))       \
  X(int, InsertMedia, (const char* file, int mode))                                            \
  X(int, GetPlayState, ())                                                                     \
  X(double, GetPlayPositionEx, (ReaProject * proj))                                            \
  X(double, GetCursorPositionEx, (ReaProject * proj))                                          \
  X(void, SetEditCurPos2, (ReaProject * proj, double time, bool moveview, bool seekplay))      \
  X(void, CSurf_GoEnd, ())                                                                     \
  X(double, TimeMap_curFrameRate, (ReaProject * proj, bool* dropFrameOut))                     \
  X(void, Main_OnCommandEx, (int command, int flag, ReaProject* proj))                         \
  X(void, GetProjectPath, (char* bufOut, int bufOut_sz))                                       \
  X(const char*, GetResourcePath, ())                                                          \
  X(void, UpdateArrange, ())                                                                   \
  X(const char*, GetAppVersion, ())                                                            \
  X(void, ShowConsoleMsg, (const char* msg))                                                   \
  X(int, ShowMessageBox, (const char* msg, const char* title, int type))                      \
  X(bool, GetUserInputs,                                                                       \
    (const char* title, int num_inputs, const char* captions_csv, char* retvals_csv,           \
     int retvals_csv_sz))                                                                      \
  X(bool, ValidatePtr, (void* pointer, const char* ctypename))                                \
  X(bool, ValidatePtr2, (ReaProject * proj, void* pointer, const char* ctypename))            \
  X(ReaProject*, EnumProjects, (int idx, char* projfnOutOptional, int projfnOutOptional_sz))

// Turns one row of the list into an extern function-pointer variable. For example, X(int,
// CountTracks, (ReaProject * proj)) becomes extern int(*CountTracks)(ReaProject * proj); so
// callers write CountTracks(p) as if it were an ordinary function. The parameter list is copied as
// it stands, so the parameter names in each row are only for the reader. This header only declares
// the variables; their one definition is not here.
#define MX_DECLARE_HOST_FUNCTION(R, name, params) extern R(*name) params;
// Declares every row of MX_HOST_FUNCTIONS. A call through one of these variables may throw,
// because a host name that is missing keeps a raising stub. Code that runs outside a call frame
// therefore catches, as resource_folder does around GetResourcePath. The helper macro is undefined
// right after use, so another file can reuse the name with a different expansion.
MX_HOST_FUNCTIONS(MX_DECLARE_HOST_FUNCTION)
#undef MX_DECLARE_HOST_FUNCTION

// Stores getFunc(name) into every variable; returns how many names the host lacks.
// A name the host lacks keeps a stub that raises inside the call frame, so a missing
// host function ends the call with an error code instead of a jump through null.
int REAPERAPI_LoadAPI(void* (*getFunc)(const char* name));
