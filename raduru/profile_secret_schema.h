// The keyring schema of profile secrets, shared with the tests that look into
// the keyring as another program on the desktop would.
#pragma once

#include <libsecret/secret.h>

namespace raduru {

inline const SecretSchema* ProfileSecretSchema() {
  static const SecretSchema schema = {"example.wlanutility.ProfileSecret",
                                      SECRET_SCHEMA_NONE,
                                      {{"store", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"copy", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"profile", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"field", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

}  // namespace raduru
