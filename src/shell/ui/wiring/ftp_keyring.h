#pragma once
// The keyring the FTP windows keep stored passwords in. The program gives the desktop's own
// before its windows are made; main windows made without one (tests) keep the passwords in the
// user's private files, as before.
namespace wertan {

class SecretStore;

void setFtpSecretStore(SecretStore* store);

} // namespace wertan
