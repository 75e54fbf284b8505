/* Control of the adapter library for tests and demos, beside the WLAN_
 * functions: choose the scenario, drive simulated time, replay timeline
 * events, and read back what the card was told. Every call takes the same
 * lock as the WLAN_ functions.
 *
 * The virtual card is one device for every process, as a real card is: on
 * real time, every process whose library has the same base folder
 * ($WLANUTIL_HOME) and the same scenario (the same file contents) sees and
 * changes the same card, and the last request wins. Shared, under
 * <base>/card: which adapters are plugged in, each adapter's radio, every
 * setting told through OID sets (WEP keys only by their lengths), the wanted
 * network, the association and authentication in progress and their
 * outcome, the supplicant's state (which networks its credential opens,
 * never the credential), the IP settings, the last scan, the frame counters
 * and the card's power-on time, from which the scenario's timeline runs.
 * A supplicant is released only by the process that created it (each
 * program releases its own on the way out); releasing it leaves a link it
 * authenticated up, but nothing authenticates again until one is configured.
 * A process learns of another's change at its next call: every call first
 * compares one shared counter and, when it moved, re-reads the card before
 * answering. Adapter arrivals and removals and media going up or down reach
 * each process's log (and event path) once, whichever process caused them.
 * A state left by another scenario or a previous boot of the machine, or one
 * that cannot be read, is not applied: the card starts fresh and the log
 * says so.
 * Per process: the adapter selected (WLAN_SetSelectedNIC) and its profile
 * store, the request log below, the zero-configuration flag, the supplicant
 * log's name, and the time source.
 * On simulated time the card is the process's own (it cannot share a clock
 * with other processes): runs that must repeat exactly switch to simulated
 * time before the card is first used. Switching later makes the card again
 * from the scenario, for the kind of time chosen. */
#ifndef RADURU_CONTROL_H
#define RADURU_CONTROL_H

#include <stdint.h>

#include "nic/wlan_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The environment variable that picks the card, read when the library first
 * needs one: RADURU_BACKEND_LINUX for the computer's own wireless adapters;
 * unset or empty, those adapters when there is a station interface and no
 * scenario is named, else the virtual card; anything else (such as
 * RADURU_BACKEND_VIRTUAL), the virtual card. */
#define RADURU_BACKEND_VARIABLE "RADURU_BACKEND"
#define RADURU_BACKEND_LINUX "linux"
#define RADURU_BACKEND_VIRTUAL "virtual"

/* Replaces the card with one built from the scenario file at `path` (NULL or
 * "" for the built-in scenario); the adapter selected before is selected
 * again when the new card has it. On real time that is the shared card of
 * this scenario, as other processes left it. On failure returns 0, keeps the
 * current card and writes the reason, NUL-terminated, into `error` (may be
 * NULL). */
WLAN_EXPORT int RaduruControl_LoadScenario(const char* path, char* error, uint32_t errorSize);

/* 1: time stands still until advanced or set (it starts at the current real
 * tick) and the card is this process's own; 0: real time and the shared card
 * again. Switch before the card is first used for runs that must repeat
 * exactly. */
WLAN_EXPORT void RaduruControl_UseSimulatedTime(int on);
/* Both return 0 while the time is real. */
WLAN_EXPORT int RaduruControl_AdvanceTime(uint32_t milliseconds);
WLAN_EXPORT int RaduruControl_SetTime(uint32_t tick);
/* The library's current tick, simulated or real. */
WLAN_EXPORT uint32_t RaduruControl_GetTime(void);

/* Replays the scenario's timeline entry `index` now. */
WLAN_EXPORT int RaduruControl_TriggerEvent(uint32_t index);

/* One recorded WLAN_MacOIDRequest. The byte copies are capped (8192 each);
 * inLength and outLength give how many were kept. */
typedef struct RaduruRequest {
  uint32_t Oid;
  int32_t Query;      /* 1 query, 0 set */
  int32_t Result;     /* what WLAN_MacOIDRequest returned */
  uint32_t Status;    /* the NDIS status reported */
  uint32_t Length;    /* the caller's buffer length */
  uint32_t Bytes;     /* bytes written, read or needed, as reported */
  uint32_t InLength;  /* caller's bytes kept, as they were before the call */
  uint32_t OutLength; /* answer bytes kept (successful queries only) */
} RaduruRequest;

/* 1: from now on, keep each WLAN_MacOIDRequest for the calls below; 0 (as
 * at start and after RaduruControl_Reset): keep none. What is kept stays
 * until cleared. */
WLAN_EXPORT void RaduruControl_RecordRequests(int on);
/* Requests kept, at most the last 4096. */
WLAN_EXPORT int RaduruControl_GetRequestCount(void);
/* Index 0 is the oldest kept. Copies up to inSize/outSize bytes into `in` and
 * `out` (either may be NULL). Returns 0 for an index out of range. */
WLAN_EXPORT int RaduruControl_GetRequest(int index, RaduruRequest* request, void* in,
                                         uint32_t inSize, void* out, uint32_t outSize);
WLAN_EXPORT void RaduruControl_ClearRequests(void);

/* Hot-plug notification: `callback` (NULL: none) runs with `context` each
 * time an adapter arrives or leaves, from inside the library call that
 * noticed it and under the library's lock, so it must not call the library
 * again; it should only queue the work. Survives neither RaduruControl_Reset
 * nor the end of the process. On the shared card, an arrival or removal
 * another process caused (or a timeline entry it ran) is noticed by this
 * process's next call into the library. */
typedef void (*RaduruDeviceChangeCallback)(void* context);
WLAN_EXPORT void RaduruControl_SetDeviceChangeCallback(RaduruDeviceChangeCallback callback,
                                                       void* context);

/* Profile secrets (keys, pre-shared keys, passwords) of the selected
 * adapter's store are kept in the desktop keyring (a Secret Service on the
 * session bus) while one is running and its default collection is unlocked,
 * else in the registry file, which is readable by its owner only. The store
 * marks which secrets its keyring holds; WLAN_GetProfile hands a profile out
 * with them, and refuses one whose keyring secret is missing or locked away
 * (the log says which), so that none is applied with an empty key.
 * No call waits on the keyring: the library keeps a copy of it, read on a
 * thread of its own, and a save writes the whole profile to the file, from
 * where that thread moves its secrets to the keyring. Until the copy is
 * first read, the keyring's state is RADURU_KEYRING_NOT_KNOWN_YET and a
 * profile with secrets there RADURU_PROFILE_AWAITS_KEYRING. */
#define RADURU_SECRETS_IN_FILE 0
#define RADURU_SECRETS_IN_KEYRING 1
/* Why WLAN_GetProfile refuses the stored profile `name`, when it is only for
 * its keyring secret: RADURU_PROFILE_NEEDS_KEY when the secret is missing
 * from the keyring (which was reset) or locked away, so the profile needs its
 * key entered again or the keyring unlocked; RADURU_PROFILE_AWAITS_KEYRING
 * while the keyring has not answered yet. 0 otherwise. */
#define RADURU_PROFILE_NEEDS_KEY 1
#define RADURU_PROFILE_AWAITS_KEYRING 2
WLAN_EXPORT int RaduruControl_ProfileNeedsKey(const char* name);
/* With `on`, answers about the keyring wait (a few seconds at most) until
 * the library's copy can give them, and a save returns once its secrets are
 * in the keyring: for a program that does one thing and ends. A window
 * leaves it off. Returns 1. */
WLAN_EXPORT int RaduruControl_KeyringWaits(int on);
/* The stored profile `name` with the secrets its keyring should hold left
 * empty, only for a profile that needs its key or awaits the keyring (as
 * above), so that a list can show its settings and an editor take the key
 * again; it is never applied so.
 * 1 on success; the blob stays valid until this function's next call. */
WLAN_EXPORT int RaduruControl_GetProfileNeedingKey(const char* name, const uint8_t** blob);
/* The desktop keyring as the profile store finds it now. */
#define RADURU_KEYRING_ABSENT 0 /* no Secret Service runs on the session bus */
#define RADURU_KEYRING_LOCKED 1
#define RADURU_KEYRING_OPEN 2
#define RADURU_KEYRING_NOT_KNOWN_YET 3
WLAN_EXPORT int RaduruControl_KeyringState(void);
/* How many stored profiles keep secrets in the registry file; -1 without a
 * selected adapter. */
WLAN_EXPORT int RaduruControl_ProfilesWithSecretsInFile(void);
/* Where a save puts secrets now; -1 without a selected adapter. */
WLAN_EXPORT int RaduruControl_ProfileSecretPlace(void);
/* Keeps new secrets in the keyring (toKeyring 1) or the file (0) from now on
 * and moves every stored one there. Returns the number of profiles moved, or
 * -1 with the reason in `error` when the keyring is not open (to move to it,
 * or from it while it holds some) or some profile could not be moved. It
 * waits for the keyring, but lets other calls run meanwhile: a window calls
 * it off its own thread. */
WLAN_EXPORT int RaduruControl_MoveProfileSecrets(int toKeyring, char* error, uint32_t errorSize);
/* A stamp of the selected adapter's profile store, the last applied profile
 * included: it moves whenever a profile may read differently than at the
 * last call, whether this process or another stored, changed or removed it,
 * or the keyring locked, opened or went while it keeps some of their
 * secrets. Only whether it moved means anything: a program that follows the
 * store reads the profiles again only then. 0 without a selected adapter. */
WLAN_EXPORT int RaduruControl_GetProfileStoreStamp(uint64_t* stamp);

/* How the selected adapter's last connection attempt went. An attempt begins
 * each time the card is told a network to join (OID_802_11_SSID) and ends
 * when it is connected or stopped at a step; while it runs, Step is the step
 * in progress and Reason RADURU_REASON_IN_PROGRESS. A backend that cannot
 * tell why says RADURU_REASON_UNKNOWN rather than guess. */
#define RADURU_STEP_NONE 0
#define RADURU_STEP_SCAN 1           /* finding a BSSID with the SSID */
#define RADURU_STEP_AUTHENTICATION 2 /* 802.11 open or shared-key authentication */
#define RADURU_STEP_ASSOCIATION 3
#define RADURU_STEP_KEY_EXCHANGE 4 /* 802.1X and the 4-way handshake */
#define RADURU_STEP_ADDRESS 5      /* an IP address */
#define RADURU_STEP_COUNT 6

#define RADURU_REASON_IN_PROGRESS 0
#define RADURU_REASON_CONNECTED 1
#define RADURU_REASON_NOT_IN_RANGE 2  /* no BSSID with the SSID in the last scan */
#define RADURU_REASON_OUTSIDE_BANDS 3 /* only on bands or channels the card lacks */
#define RADURU_REASON_RADIO_OFF 4
#define RADURU_REASON_AUTH_REFUSED 5  /* open/shared-key: WEP key or mode mismatch */
#define RADURU_REASON_ASSOC_REFUSED 6 /* Code: the IEEE 802.11 status code */
#define RADURU_REASON_WRONG_PSK 7     /* the 4-way handshake failed */
#define RADURU_REASON_EAP_WRONG_PASSWORD 8
#define RADURU_REASON_EAP_UNKNOWN_USER 9
#define RADURU_REASON_EAP_SERVER_UNTRUSTED 10
#define RADURU_REASON_EAP_CERT_REFUSED 11 /* our certificate */
#define RADURU_REASON_EAP_REFUSED 12      /* 802.1X refused, method's reason not told */
#define RADURU_REASON_NO_ADDRESS 13
#define RADURU_REASON_UNKNOWN 14
#define RADURU_REASON_TIMED_OUT 15 /* Step: the one that got no answer in time */
/* The network with the SSID answers, with another security than the
 * profile's; Detail names both. */
#define RADURU_REASON_SECURITY_MISMATCH 16

typedef struct RaduruConnectionOutcome {
  uint32_t Attempt; /* counts attempts from 1; 0: none yet */
  uint32_t Step;    /* RADURU_STEP_*: where it stopped, or is */
  uint32_t Reason;  /* RADURU_REASON_* */
  int32_t Code;     /* the 802.11 status or reason code; -1 none */
  /* Milliseconds each step took, by RADURU_STEP_* (index 0 unused). */
  uint32_t DurationsMs[RADURU_STEP_COUNT];
  char Ssid[33];
  char Detail[127]; /* a sentence, NUL-terminated; never a secret */
} RaduruConnectionOutcome;

/* 0 when no adapter is selected or its backend keeps no attempts. */
WLAN_EXPORT int RaduruControl_GetConnectionOutcome(RaduruConnectionOutcome* outcome);

/* Drops this process's card and all the library's state, as a restart of the
 * program would; profiles stay on disk, and so does the shared card (the
 * next call finds it as it was left). Blob pointers handed out before are
 * invalid afterwards. */
WLAN_EXPORT void RaduruControl_Reset(void);

#ifdef __cplusplus
}
#endif

#endif
