/* The adapter library's C interface: the WLAN_ exports every adapter operation
 * goes through. Records crossing it are plain byte layouts; multi-byte numbers
 * are little-endian. Strings are narrow and NUL-terminated. A nonzero result
 * means success unless a comment says otherwise. */
#ifndef WLAN_API_H
#define WLAN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define WLAN_EXPORT __attribute__((visibility("default")))
#else
#define WLAN_EXPORT
#endif

/* NDIS status words returned through WLAN_MacOIDRequest. */
#define WLAN_NDIS_STATUS_SUCCESS 0x00000000u
#define WLAN_NDIS_STATUS_FAILURE 0xC0000001u
#define WLAN_NDIS_STATUS_NOT_SUPPORTED 0xC00000BBu
#define WLAN_NDIS_STATUS_INVALID_LENGTH 0xC0010014u
#define WLAN_NDIS_STATUS_INVALID_DATA 0xC0010015u
#define WLAN_NDIS_STATUS_BUFFER_TOO_SHORT 0xC0010016u
#define WLAN_NDIS_STATUS_ADAPTER_NOT_READY 0xC0010011u

#define WLAN_OID_QUERY 1
#define WLAN_OID_SET 0

/* NicInfo: one adapter as the library describes it, 492 bytes. Each text is
 * bounded by the next field's offset and NUL-terminated within it. */
#define WLAN_NICINFO_SIZE 492
typedef struct NicInfo {
  uint32_t AdapterKind;   /* +0 */
  char DisplayName[128];  /* +4 */
  char AdapterName[40];   /* +132 */
  char DriverKey[256];    /* +172: driver key under HKEY_LOCAL_MACHINE */
  char DriverVersion[32]; /* +428 */
  char DriverDate[32];    /* +460 */
} NicInfo;

/* ProfileFieldDesc: one 40-byte row of the profile field table. A table ends
 * with a row whose name is all zero. */
#define WLAN_FIELD_TYPE_TEXT 0u
#define WLAN_FIELD_TYPE_NUMBER 1u
typedef struct ProfileFieldDesc {
  char Name[32];
  uint32_t Size;
  uint32_t Type;
} ProfileFieldDesc;

#define WLAN_SUPPLICANT_CONFIG_SIZE 584
#define WLAN_IP_SETTINGS_SIZE 136
#define WLAN_PROFILE_NAME_STRIDE 65
#define WLAN_PROFILE_NAME_MAX 64
#define WLAN_PROFILE_NAME_LIST_SIZE 4160
#define WLAN_SUPPLICANT_AUTHENTICATED 5
#define WLAN_WZC_RUNNING 2

/* Every export, once: X(result type, name without the WLAN_ prefix,
 * parameter list, argument list). The declarations below, the library's
 * exports and the program's bindings are all written from these lists. */

/* The functions the program calls. */
#define WLAN_PROGRAM_FUNCTIONS(X)                                                                \
  X(int, GetNICCount, (void), ())                                                                \
  X(int, GetNICInfo, (int index, NicInfo* info), (index, info))                                  \
  /* name: NicInfo.AdapterName; table: the profile field table up to its closing                 \
   * row; keyPath: registry path of the adapter's settings; a and b: always 0, 4. */             \
  X(int, SetSelectedNIC,                                                                         \
    (const char* name, const ProfileFieldDesc* table, const char* keyPath, int a, int b),        \
    (name, table, keyPath, a, b))                                                                \
  X(int, IsCurNICActive, (void), ())                                                             \
  X(int, ReloadNIC, (void), ())                                                                  \
  /* query: WLAN_OID_QUERY or WLAN_OID_SET. On failure *status holds the NDIS                    \
   * status; with WLAN_NDIS_STATUS_BUFFER_TOO_SHORT *bytes holds the length                      \
   * needed, otherwise *bytes holds the bytes written (query) or read (set). */                  \
  X(int, MacOIDRequest,                                                                          \
    (uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query, uint32_t* status), \
    (oid, buffer, length, bytes, query, status))                                                 \
  X(int, GetWZCStatus, (void), ())                                                               \
  X(void, EnableWZCService, (int enable), (enable))                                              \
  X(int, GetWPASuppStatus, (void), ())                                                           \
  X(int, CreateSupplicant, (void), ())                                                           \
  X(int, ReleaseSupplicant, (void), ())                                                          \
  X(int, SupplicantEnd, (void), ())                                                              \
  /* config: WLAN_SUPPLICANT_CONFIG_SIZE bytes. */                                               \
  X(int, ConfigSupplicant, (const void* config), (config))                                       \
  X(void, SetSupplicantLog, (const char* path, int flag), (path, flag))                          \
  /* settings: WLAN_IP_SETTINGS_SIZE bytes. */                                                   \
  X(int, ApplyIPSetting, (const void* settings), (settings))                                     \
  X(void, WriteLog, (const char* line), (line))                                                  \
  /* buffer: WLAN_PROFILE_NAME_LIST_SIZE bytes; names at a stride of                             \
   * WLAN_PROFILE_NAME_STRIDE, each NUL-terminated. */                                           \
  X(int, GetProfileNameList, (char* buffer, int* count), (buffer, count))                        \
  /* *blob stays the library's, valid until the next call of the same function. */               \
  X(int, GetProfile, (const char* name, const uint8_t** blob), (name, blob))                     \
  X(int, GetLastAppliedProfile, (const uint8_t** blob), (blob))                                  \
  X(int, SaveProfile, (const uint8_t* blob, int a, int b), (blob, a, b))                         \
  X(int, RemoveProfile, (const char* name), (name))

/* The functions the library offers other callers as well. */
#define WLAN_OTHER_FUNCTIONS(X)                                                     \
  /* The same switch as WLAN_EnableWZCService, under another name; returns 1. */    \
  X(int, EnableZeroConfiguration, (int enable), (enable))                           \
  /* settings: receives the adapter's current WLAN_IP_SETTINGS_SIZE-byte record. */ \
  X(int, GetIPInfo, (void* settings), (settings))

#define WLAN_API_FUNCTIONS(X) WLAN_PROGRAM_FUNCTIONS(X) WLAN_OTHER_FUNCTIONS(X)

#define WLAN_DECLARE_FUNCTION(result, name, parameters, arguments) \
  WLAN_EXPORT result WLAN_##name parameters;
WLAN_API_FUNCTIONS(WLAN_DECLARE_FUNCTION)
#undef WLAN_DECLARE_FUNCTION

#ifdef __cplusplus
}
#endif

#endif
