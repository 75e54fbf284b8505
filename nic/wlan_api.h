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

WLAN_EXPORT int WLAN_GetNICCount(void);
WLAN_EXPORT int WLAN_GetNICInfo(int index, NicInfo* info);
/* name: NicInfo.AdapterName; table: the profile field table up to its closing
 * row; keyPath: registry path of the adapter's settings; a and b: always 0, 4. */
WLAN_EXPORT int WLAN_SetSelectedNIC(const char* name, const ProfileFieldDesc* table,
                                    const char* keyPath, int a, int b);
WLAN_EXPORT int WLAN_IsCurNICActive(void);
WLAN_EXPORT int WLAN_ReloadNIC(void);
/* query: WLAN_OID_QUERY or WLAN_OID_SET. On failure *status holds the NDIS
 * status; with WLAN_NDIS_STATUS_BUFFER_TOO_SHORT *bytes holds the length
 * needed, otherwise *bytes holds the bytes written (query) or read (set). */
WLAN_EXPORT int WLAN_MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes,
                                   int query, uint32_t* status);
WLAN_EXPORT int WLAN_GetWZCStatus(void);
WLAN_EXPORT void WLAN_EnableWZCService(int enable);
WLAN_EXPORT int WLAN_EnableZeroConfiguration(int enable);
WLAN_EXPORT int WLAN_GetWPASuppStatus(void);
WLAN_EXPORT int WLAN_CreateSupplicant(void);
WLAN_EXPORT int WLAN_ReleaseSupplicant(void);
WLAN_EXPORT int WLAN_SupplicantEnd(void);
/* config: WLAN_SUPPLICANT_CONFIG_SIZE bytes. */
WLAN_EXPORT int WLAN_ConfigSupplicant(const void* config);
WLAN_EXPORT void WLAN_SetSupplicantLog(const char* path, int flag);
/* settings: WLAN_IP_SETTINGS_SIZE bytes. */
WLAN_EXPORT int WLAN_ApplyIPSetting(const void* settings);
/* settings: receives the adapter's current WLAN_IP_SETTINGS_SIZE-byte record. */
WLAN_EXPORT int WLAN_GetIPInfo(void* settings);
WLAN_EXPORT void WLAN_WriteLog(const char* line);
/* buffer: WLAN_PROFILE_NAME_LIST_SIZE bytes; names at a stride of
 * WLAN_PROFILE_NAME_STRIDE, each NUL-terminated. */
WLAN_EXPORT int WLAN_GetProfileNameList(char* buffer, int* count);
/* *blob stays the library's and valid until the next call of the same function. */
WLAN_EXPORT int WLAN_GetProfile(const char* name, const uint8_t** blob);
WLAN_EXPORT int WLAN_GetLastAppliedProfile(const uint8_t** blob);
WLAN_EXPORT int WLAN_SaveProfile(const uint8_t* blob, int a, int b);
WLAN_EXPORT int WLAN_RemoveProfile(const char* name);

#ifdef __cplusplus
}
#endif

#endif
