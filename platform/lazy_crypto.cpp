// OpenSSL's libcrypto for certificates, WEP key and PSK derivation: loaded
// when one of these is first needed, not when the window starts. Every
// function the program calls is listed here; a new one must be added.
#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/lazy_library.h"

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define WLAN_TEXT_OF(number) #number
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define WLAN_SONAME(major) "libcrypto.so." WLAN_TEXT_OF(major)
// The library's file name is built from the OPENSSL_VERSION_MAJOR of the headers compiled against.
// The two-level macro expands the number before turning it into text, so major 3 gives
// "libcrypto.so.3". Every WLAN_LAZY_FUNCTION below passes this name to LazySymbol, which loads the
// library at the first call of any of them and keeps one handle for all. Each wrapper keeps its
// resolved address in a function-local static. A missing library or symbol ends the process with
// status 127.
constexpr const char* kCrypto = WLAN_SONAME(OPENSSL_VERSION_MAJOR);

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name,readability-named-parameter)
WLAN_LAZY_FUNCTION(kCrypto, int, ASN1_STRING_to_UTF8, (unsigned char** out, const ASN1_STRING* in),
                   (out, in))
WLAN_LAZY_FUNCTION(kCrypto, int, ASN1_TIME_to_tm, (const ASN1_TIME* s, struct tm* tm), (s, tm))
WLAN_LAZY_FUNCTION(kCrypto, int, BIO_free, (BIO * a), (a))
WLAN_LAZY_FUNCTION(kCrypto, BIO*, BIO_new_mem_buf, (const void* buf, int len), (buf, len))
WLAN_LAZY_FUNCTION(kCrypto, void, CRYPTO_free, (void* ptr, const char* file, int line),
                   (ptr, file, line))
WLAN_LAZY_FUNCTION(kCrypto, void, ERR_clear_error, (void), ())
WLAN_LAZY_FUNCTION(kCrypto, int, EVP_Digest,
                   (const void* data, size_t count, unsigned char* md, unsigned int* size,
                    const EVP_MD* type, ENGINE* impl),
                   (data, count, md, size, type, impl))
WLAN_LAZY_FUNCTION(kCrypto, void, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
WLAN_LAZY_FUNCTION(kCrypto, int, EVP_PKEY_up_ref, (EVP_PKEY * pkey), (pkey))
WLAN_LAZY_FUNCTION(kCrypto, const EVP_MD*, EVP_md5, (void), ())
WLAN_LAZY_FUNCTION(kCrypto, const EVP_MD*, EVP_sha1, (void), ())
WLAN_LAZY_FUNCTION(kCrypto, void, GENERAL_NAMES_free, (GENERAL_NAMES * a), (a))
WLAN_LAZY_FUNCTION(kCrypto, void, OPENSSL_cleanse, (void* ptr, size_t len), (ptr, len))
WLAN_LAZY_FUNCTION(kCrypto, int, OPENSSL_sk_num, (const OPENSSL_STACK* stack), (stack))
WLAN_LAZY_FUNCTION(kCrypto, void*, OPENSSL_sk_value, (const OPENSSL_STACK* stack, int index),
                   (stack, index))
WLAN_LAZY_FUNCTION(kCrypto, int, PEM_read_bio,
                   (BIO * bp, char** name, char** header, unsigned char** data, long* len),
                   (bp, name, header, data, len))
WLAN_LAZY_FUNCTION(kCrypto, PKCS12*, PKCS12_create,
                   (const char* pass, const char* name, EVP_PKEY* pkey, X509* cert,
                    STACK_OF(X509) * ca, int nid_key, int nid_cert, int iter, int mac_iter,
                    int keytype),
                   (pass, name, pkey, cert, ca, nid_key, nid_cert, iter, mac_iter, keytype))
WLAN_LAZY_FUNCTION(kCrypto, void, PKCS12_free, (PKCS12 * a), (a))
WLAN_LAZY_FUNCTION(kCrypto, int, PKCS5_PBKDF2_HMAC_SHA1,
                   (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                    int keylen, unsigned char* out),
                   (pass, passlen, salt, saltlen, iter, keylen, out))
WLAN_LAZY_FUNCTION(kCrypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
WLAN_LAZY_FUNCTION(kCrypto, ASN1_STRING*, X509_NAME_ENTRY_get_data, (const X509_NAME_ENTRY* ne),
                   (ne))
WLAN_LAZY_FUNCTION(kCrypto, X509_NAME_ENTRY*, X509_NAME_get_entry, (const X509_NAME* name, int loc),
                   (name, loc))
WLAN_LAZY_FUNCTION(kCrypto, int, X509_NAME_get_index_by_NID,
                   (const X509_NAME* name, int nid, int lastpos), (name, nid, lastpos))
WLAN_LAZY_FUNCTION(kCrypto, unsigned char*, X509_alias_get0, (X509 * x, int* len), (x, len))
WLAN_LAZY_FUNCTION(kCrypto, int, X509_check_private_key, (const X509* cert, const EVP_PKEY* pkey),
                   (cert, pkey))
WLAN_LAZY_FUNCTION(kCrypto, int, X509_digest,
                   (const X509* data, const EVP_MD* type, unsigned char* md, unsigned int* len),
                   (data, type, md, len))
WLAN_LAZY_FUNCTION(kCrypto, void, X509_free, (X509 * a), (a))
WLAN_LAZY_FUNCTION(kCrypto, const ASN1_TIME*, X509_get0_notAfter, (const X509* x), (x))
WLAN_LAZY_FUNCTION(kCrypto, const ASN1_TIME*, X509_get0_notBefore, (const X509* x), (x))
WLAN_LAZY_FUNCTION(kCrypto, void*, X509_get_ext_d2i, (const X509* x, int nid, int* crit, int* idx),
                   (x, nid, crit, idx))
WLAN_LAZY_FUNCTION(kCrypto, X509_NAME*, X509_get_issuer_name, (const X509* a), (a))
WLAN_LAZY_FUNCTION(kCrypto, uint32_t, X509_get_key_usage, (X509 * x), (x))
WLAN_LAZY_FUNCTION(kCrypto, X509_NAME*, X509_get_subject_name, (const X509* a), (a))
WLAN_LAZY_FUNCTION(kCrypto, EVP_PKEY*, d2i_AutoPrivateKey,
                   (EVP_PKEY * *a, const unsigned char** pp, long length), (a, pp, length))
WLAN_LAZY_FUNCTION(kCrypto, X509*, d2i_X509, (X509 * *a, const unsigned char** in, long len),
                   (a, in, len))
WLAN_LAZY_FUNCTION(kCrypto, X509*, d2i_X509_AUX, (X509 * *a, const unsigned char** pp, long length),
                   (a, pp, length))
WLAN_LAZY_FUNCTION(kCrypto, int, i2d_PKCS12, (const PKCS12* a, unsigned char** pp), (a, pp))
WLAN_LAZY_FUNCTION(kCrypto, int, i2d_PrivateKey, (const EVP_PKEY* a, unsigned char** pp), (a, pp))
WLAN_LAZY_FUNCTION(kCrypto, int, i2d_X509, (const X509* a, unsigned char** out), (a, out))
// NOLINTEND(readability-inconsistent-declaration-parameter-name,readability-named-parameter)
