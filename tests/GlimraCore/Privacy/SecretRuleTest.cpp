#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/SecretRule.hpp"

using namespace glimra::privacy;

namespace {

icu::UnicodeString u(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

} // namespace

TEST(SecretRule, ReadsWhatANameSaysOfItsValue) {
    struct Case {
        const char* name;
        NameKind expected;
    };
    const Case cases[] = {
        {"DB_PASSWORD", NameKind::password},
        {"PAYMENTS_SENTRY_PASS", NameKind::password},
        {"PGPASSWORD", NameKind::password},
        {"s3Pwd", NameKind::password},
        {"ldap_default_authtok", NameKind::password},
        {"ldap_default_authtok_type", NameKind::describes},
        {"psk", NameKind::password},
        {"wpa_psk_file", NameKind::describes},
        {"clientSecret", NameKind::secret},
        {"X-Api-Key", NameKind::secret},
        {"AWS_SECRET_ACCESS_KEY", NameKind::secret},
        {"AccountKey", NameKind::secret},
        {"API_TOKEN", NameKind::token},
        {"GITHUB_TOKEN", NameKind::token},
        {"NGROK_AUTHTOKEN", NameKind::token},
        {"X-Consul-Token", NameKind::token},
        // A secret's id is the secret (an ACL's, AppRole's); an accessor's names it.
        {"SecretID", NameKind::token},
        {"Secret ID", NameKind::token},
        {"secret_id", NameKind::token},
        {"AccessorID", NameKind::describes},
        {"role_id", NameKind::describes},
        // A cursor or an idempotent call's own id.
        {"NextToken", NameKind::credential},
        {"ClientToken", NameKind::credential},
        {"page_token", NameKind::credential},
        {"RELEASE_BOT_PAT", NameKind::credential},
        {"SMS_GATEWAY_AUTH", NameKind::credential},
        {"otp-sender-cred", NameKind::credential},
        {"twilio auth token", NameKind::token},
        {"Authorization", NameKind::credential},
        {"integrations_mandrill_tok", NameKind::credential},
        {"zendesk.tok", NameKind::credential},
        {"schedulerGrafanaHmac", NameKind::credential},
        // "code" alone is an OAuth code's (a query's "?code="), not in a longer name.
        {"code", NameKind::credential},
        {"ERROR_CODE", NameKind::plain},
        {"country_code", NameKind::plain},
        // A credential's part before one that says nothing.
        {"API_KEY_PROD", NameKind::credential},
        {"SECRET_BACKEND", NameKind::credential},
        // The last part that says something decides.
        {"SSH_KEY_TYPE", NameKind::describes},
        {"KEY_ID", NameKind::describes},
        {"TOKEN_ENDPOINT", NameKind::describes},
        {"SECRET_SANTA_DATE", NameKind::describes},
        {"CHECKSUM_SHA256", NameKind::describes},
        {"IMAGE_DIGEST_SHORT", NameKind::describes},
        {"PASSWORD_MIN_LENGTH", NameKind::describes},
        {"AuthServer", NameKind::describes},
        {"OAUTH_ISSUER", NameKind::describes},
        {"SESSION_COOKIE_AUDIENCE", NameKind::describes},
        // A word glued before a password's part or "auth" names a password; words that only end so do not.
        {"requirepass", NameKind::password},
        {"masterauth", NameKind::password},
        {"rootpassword", NameKind::password},
        {"bindpw", NameKind::password},
        {"rootpw", NameKind::password},
        {"bindpw_file", NameKind::describes},
        {"BYPASS_CACHE", NameKind::plain},
        {"COMPASS_HEADING", NameKind::plain},
        {"overpass", NameKind::plain},
        {"MAX_TOKENS", NameKind::plain},
        {"TOKENIZER", NameKind::plain},
        {"SECRETARY", NameKind::plain},
        {"NEWSLETTER_PROVIDER", NameKind::plain},
        // Access granted by the value, and a session cookie's name; "access" elsewhere says nothing.
        {"X-Staging-Prod-Gcp-Access", NameKind::credential},
        {"PHPSESSID", NameKind::credential},
        {"JSESSIONID", NameKind::credential},
        {"ACCESS_LOG", NameKind::plain},
        {"Access-Control-Max-Age", NameKind::plain},
        // A key pair's public half, also before a part that says nothing;
        // its private half, a shared key, an API key a public app ships.
        {"PublicKey", NameKind::published},
        {"SSH_PUBLIC_KEY", NameKind::published},
        {"pubkey", NameKind::published},
        {"public key", NameKind::published},
        {"PUBLIC_KEY_PEM", NameKind::published},
        {"PUBLIC_KEY_ID", NameKind::describes},
        {"PrivateKey", NameKind::secret},
        {"PresharedKey", NameKind::credential},
        {"NEXT_PUBLIC_API_KEY", NameKind::secret},
        {"PUBLIC_KEY_PASSPHRASE", NameKind::password},
        // An id glued to what it names, as read with its capital lost; words that only end so.
        {"Auth:Accountid", NameKind::describes},
        {"OAUTH_CLIENTID", NameKind::describes},
        {"AUTH_VALID", NameKind::credential},
        {"AUTH_ANDROID", NameKind::credential},
        {"SESSIONID", NameKind::credential},
        // A part's first letter that recognition could not name stands for
        // any; between two letters it may be the "_" itself.
        {"TRACE_REQUEST_\uFFFDD", NameKind::describes},
        {"AUTH_\uFFFDD", NameKind::describes},
        {"SESSION_\uFFFDD", NameKind::describes},
        {"DB_\uFFFDASSWORD", NameKind::password},
        {"API\uFFFDKEY", NameKind::secret},
        // An id's word alone heads a record's own id; with more it is something else's.
        {"ID", NameKind::identifier},
        {"uuid", NameKind::identifier},
        {"Id", NameKind::identifier},
        {"ITEM_ID", NameKind::describes},
        // Where a secret is kept.
        {"secretKeyRef", NameKind::describes},
        {"API_KEY_REF", NameKind::describes},
    };
    for (const auto& c : cases) EXPECT_EQ(nameKind(u(c.name)), c.expected) << c.name;

    // A password written on its option: "-pS3cret".
    const icu::UnicodeString command = u("mysql -u root -pWinter!X123 -P 3306");
    std::vector<NameKind> kinds;
    for (const auto& a : assignmentsIn(command)) kinds.push_back(nameKind(command, a));
    EXPECT_EQ(kinds, (std::vector<NameKind>{NameKind::plain, NameKind::password, NameKind::plain}));
}

TEST(SecretRule, TakesAHexValueForASecretOnlyUnderANameThatAuthenticates) {
    // Twilio auth tokens, Mailgun and Datadog keys have this shape; so do
    // commits, digests and trace ids.
    const std::string hex32 = "8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c";
    const std::string hex40 = "ca33fa790d2e4b6c8a1f3e5d7b9c0a2e11f6ad8e";
    struct Case {
        const char* name;
        bool secret;
    };
    const Case cases[] = {
        {"SMS_GATEWAY_AUTH", true},
        {"twilio_auth_token", true},
        {"OTP_SENDER_CRED", true},
        {"otp-sender-credentials", true},
        {"DATADOG_API_KEY", true},
        {"MAILGUN_SIGNING_KEY", true},
        {"SECRET_KEY_BASE", true},
        {"SESSION_COOKIE", true},
        {"BEARER", true},
        {"DB_PASSWD", true},
        {"ZENDESK_TOK", true},
        {"schedulerGrafanaHmac", true},
        {"code", true},
        {"ERROR_CODE", false},
        {"GIT_SHA", false},
        {"BUILD_HASH", false},
        {"IMAGE_DIGEST", false},
        {"RELEASE_CHECKSUM", false},
        {"LAST_COMMIT", false},
        {"SCHEMA_REVISION", false},
        {"CDN_ETAG", false},
        {"SSH_KEY_TYPE", false},
        {"API_KEY_ID", false},
        {"TOKEN_NAME", false},
        {"TRACE_ID", false},
        {"NEWSLETTER_PROVIDER", false},
    };
    for (const auto& c : cases)
        for (const std::string& hex : {hex32, hex40})
            EXPECT_EQ(isSecretValue(nameKind(u(c.name)), u(hex)), c.secret) << c.name << "=" << hex;
    // Shorter hex runs are ids and short digests, under any name but a password's.
    EXPECT_FALSE(isSecretValue(nameKind(u("SMS_GATEWAY_AUTH")), u("8ade96cb3f1c2e9a")));
    EXPECT_TRUE(isSecretValue(nameKind(u("DB_PASSWORD")), u("8ade96cb3f1c2e9a")));
}

// An option that picks a key pair by its id names no secret; a key's own
// name does, whatever verb comes before it.
TEST(SecretRule, TakesAUuidForASecretOnlyUnderATokensOrASecretsName) {
    // ACL systems hand out bare UUIDs as tokens; elsewhere a UUID names a record.
    const char* uuid = "9429d661-3450-4724-8a74-ee9e46f5c3d8";
    const std::pair<const char*, bool> names[] = {
        {"SecretID", true},          {"Secret ID", true},      {"X-Consul-Token", true},   {"NOMAD_TOKEN", true},
        {"CONSUL_HTTP_TOKEN", true}, {"HEROKU_API_KEY", true}, {"DB_PASSWORD", true},      {"AccessorID", false},
        {"Accessor ID", false},      {"X-Request-Id", false},  {"Idempotency-Key", false}, {"NextToken", false},
        {"ClientToken", false},      {"instance", false},      {"SESSION_AUTH", false},    {"TOKEN_TYPE", false},
    };
    for (const auto& [name, secret] : names) EXPECT_EQ(isSecretValue(nameKind(u(name)), u(uuid)), secret) << name;
    // A cloud resource's id names it, under a secret's name too.
    for (const char* id : {"arn:aws:secretsmanager:eu-west-1:123456789012:secret:prod-db-AbCdEf",
                           "ocid1.vaultsecret.oc1.eu-frankfurt-1.amaaaaaat4fqmqqa2qkmnk7yvsyrhyh5ylzwx4otzv3cmaaq"})
        for (const char* name : {"secret_id", "CLIENT_SECRET", "DB_PASSWORD"})
            EXPECT_FALSE(isSecretValue(nameKind(u(name)), u(id))) << name << "=" << id;
}

TEST(SecretRule, TakesAKeyPickedByItsIdForNoSecret) {
    struct Case {
        const char* name;
        const char* value;
        bool secret;
    };
    const Case cases[] = {
        {"encrypt-key", "7DC7401C7D383EF6", false},
        {"--sign-key", "7DC7401C7D383EF6", false},
        {"encrypt_key", "0E5C24A1F3D8B7C61A2B3C4D5E6F708192A3B4C5", false},
        {"encryption_key", "7DC7401C7D383EF6", true},
        {"signing_key", "q8W2e5RtYhuqI6o0P4Zr7Tn4WdXk3Vb6Mh1JdQ==", true},
        {"api-key", "7DC7401C7D383EF6", true},
        {"db_encrypt_key", "q8W2e5RtYhuqI6o0P4Zr7Tn4WdXk3Vb6", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSecretValue(nameKind(u(c.name)), u(c.value)), c.secret) << c.name << ": " << c.value;
}

TEST(SecretRule, ReadsAnOptionAsTheCommandBeforeItReadsIt) {
    // The kind of each option's value on the line, left to right: a letter
    // names a password only for the command that reads it so.
    struct Case {
        const char* line;
        std::vector<NameKind> kinds;
    };
    const auto P = NameKind::password, N = NameKind::plain, C = NameKind::credential;
    const Case cases[] = {
        {"infra % redis-cli -h cache-01 -p 6379 -a x97w-yviv-knvz --no-auth-warning ping", {N, N, P, C}},
        {"$ /usr/local/bin/redis-cli -a x97w-yviv-knvz ping", {P}},
        {"$ sshpass -p 'tiger.pixel.39' ssh deploy@build-01", {P}},
        {"$ mongosh -u admin -p mara-35u2-lcf5 --authenticationDatabase admin", {N, P, N}},
        {"$ ldapsearch -x -D cn=admin,dc=example -w lantern.river.10 -b dc=example", {N, N, P, N}},
        {"$ sqlcmd -S db01 -U sa -P blue!Q7137", {N, N, P}},
        {"$ docker login -u ci-bot -p mara-35u2-lcf5 registry.example.com", {N, P}},
        {"$ keytool -list -keystore app.jks -storepass changeit", {N, P}},
        // A "|", ";" or "&" inside an earlier option's quotes ends no step of the pipeline.
        {"$ ldapsearch -x -H 'ldap://dc01/?one&sub' -w lantern.river.10", {N, P}},
        {"$ ldapsearch -x -D \"cn=admin;dc=example\" -w lantern.river.10 -b dc=example", {N, N, P, N}},
        {"$ ldapsearch -x -D \u201Ccn=a|b\u201D -w lantern.river.10", {N, P}},
        // A subcommand's option, and a user joined to the password.
        {"$ gh secret set DB_PASSWORD --body harbor.stone.24", {P}},
        {"$ gh secret set DB_PASSWORD -b harbor.stone.24 --repo acme/web", {P, N}},
        {"$ curl -u ops:harbor.stone.24 https://api.example.com/v1", {P}},
        {"$ smbclient //fs01/share -U ops%harbor.stone.24", {P}},
        {"$ smbclient //fs01/share --user=CORP\\ops%harbor.stone.24 -c ls", {P, N}},
        {"$ rpcclient -U ops%harbor.stone.24 fs01", {P}},
        {"$ net ads join -U administrator%harbor.stone.24", {P}},
        {"$ smbmap -H fs01 -u ops -p harbor.stone.24", {N, N, P}},
        // A key's new and old passphrase, database shells', a package source's.
        {"$ ssh-keygen -t ed25519 -C ci@build -N 'tulip-7Qx9' -f ~/.ssh/ci_ed25519", {N, N, P, N}},
        {"$ ssh-keygen -p -P 'old-Pass9x' -N 'tide-4Kp2-Lm' -f ~/.ssh/id_ed25519", {P, P, N}},
        {"$ cypher-shell -a neo4j://graph.internal:7687 -u neo4j -p 'tide-4Kp2-Lm'", {N, N, P}},
        {"$ etcdctl --endpoints=https://etcd-0:2379 --user root:tide-4Kp2-Lm get /config", {N, P}},
        {"$ dotnet nuget add source https://nuget.example.com/v3/index.json -n acme -u ci -p 3f9a8b7c6d5e", {N, N, P}},
        // The same letters elsewhere: a port, a database, a list's flag.
        {"$ mysql -h db.internal -u root -p shop", {N, N, N}},
        {"$ psql -h db.internal -p 5432 -U app ledger", {N, N, N}},
        {"$ ls -a /tmp | redis-cli -h cache-01 -p 6379 ping", {N, N, N}},
        {"$ ssh -p 2222 deploy@build-01", {N}},
        // Another command's body, a user alone (the command asks for the password).
        {"$ gh issue create --title release --body notes", {N, N}},
        {"$ curl -u ops https://api.example.com/v1", {N}},
        {"$ smbclient -L fs01 -U ops", {N, N}},
        {"$ smbclient //fs01/share --user=ops -c ls", {N, N}},
        {"$ net ads join -U administrator", {N}},
        {"$ rpcclient -U CORP\\ops fs01", {N}},
        {"$ etcdctl --user root --cacert=/etc/etcd/ca.pem member list -w table", {N, N, N}},
        {"$ ssh-keygen -l -f ~/.ssh/id_ed25519.pub", {N}},
        // An empty passphrase is no value.
        {"$ ssh-keygen -t ed25519 -N '' -f ~/.ssh/throwaway -q", {N, N}},
        {"$ dotnet nuget list source -n acme", {N}},
        // One dash before a long option's name of small words is no "-p" with a password on it.
        {"$ consul acl token create -description \"ci deploy\" -policy-name ci", {N, NameKind::describes}},
        {"$ mysql -u root -ptulip-7Qx9 shop", {N, P}},
    };
    for (const auto& c : cases) {
        const icu::UnicodeString line = u(c.line);
        std::vector<NameKind> kinds;
        for (const auto& a : assignmentsIn(line)) kinds.push_back(nameKind(line, a));
        EXPECT_EQ(kinds, c.kinds) << c.line;
    }
}

TEST(SecretRule, KeepsHarmlessValuesUnderEveryName) {
    const char* names[] = {"API_TOKEN",         "CLIENT_SECRET",  "SMS_GATEWAY_AUTH", "TOKEN_ENDPOINT",
                           "FEATURE_FLAG_BETA", "SESSION_COOKIE", "DB_PASSWORD",      "NEWSLETTER_PROVIDER"};
    const char* values[] = {"https://sso.example/oauth2/token", "/connect/token", "https://api.example/v1?page=2",
                            "true", "off", "4096", "30s", "1.4.2", "v2.0.1-rc1", "2026-12-18", "2026-12-18T10:30:00Z",
                            // References to a secret kept elsewhere.
                            "${API_KEY}", "$DB_PASSWORD", "{{ secrets.API_KEY }}", "<your-api-key>",
                            "process.env.API_KEY", "os.environ[\"API_KEY\"]", "$(cat /run/secrets/api_key)",
                            "Bearer {token}", "postgres://app:${DB_PASSWORD}@db.internal/app"};
    for (const char* name : names)
        for (const char* value : values)
            EXPECT_FALSE(isSecretValue(nameKind(u(name)), u(value))) << name << "=" << value;
    // A server's link is none however recognition reads it.
    EXPECT_FALSE(isSecretValue(nameKind(u("AuthServer")), u("https:/ /auth.example.org")));
    // A word is a secret only under a password's or a secret's name.
    const std::pair<const char*, bool> words[] = {
        {"DB_PASSWORD", true},     {"CLIENT_SECRET", true},   {"API_TOKEN", false},
        {"SESSION_COOKIE", false}, {"TOKEN_ENDPOINT", false}, {"NEWSLETTER_PROVIDER", false},
    };
    for (const auto& [name, secret] : words) EXPECT_EQ(isSecretValue(nameKind(u(name)), u("hunter")), secret) << name;
}

// A mask printed in a secret's place, and a reference whose braces read as
// other signs, are no secret under any name; values a mask's run only
// starts, or that hold a real value after it, are judged as they are.
TEST(SecretRule, KeepsMasksAndMisreadReferencesUnderEveryName) {
    const char* names[] = {"DB_PASSWORD", "CLIENT_SECRET", "API_TOKEN", "auth"};
    const char* harmless[] = {"********",
                              "\u2022\u2022\u2022\u2022\u2022\u2022",
                              "xxxxxxxxxxxx",
                              "gho_************************************",
                              "gho_KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
                              "gho_KEKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
                              "sk-proj-XXXXXXXXXXXXXXXXXXXXXXXX",
                              "$\u00A3AMQP_PASSWORD?",
                              "$\u00A3DB_PASS}",
                              "$[RABBIT_PASS]",
                              "$\uFFFDAMQP_PASSWORD\uFFFD",
                              "$fAMQP_PASSWORD)",
                              "$ZAMAP_PASSWORD}",
                              "$2AMCP_PASSWORD3",
                              "gho_HORAAAAAAAAAAAAROROKOKROKKKKKKKKKKKK",
                              "gho_RRRRRRRRRAAAAAAAAAA_aKKKKKKKKKKKK\uFFFD\uFFFD\uFFFD"};
    for (const char* name : names)
        for (const char* value : harmless)
            EXPECT_FALSE(isSecretValue(nameKind(u(name)), u(value))) << name << "=" << value;
    const char* secrets[] = {"aaaaaaab",
                             "Kx7KKqKK9KKzKK2K",
                             "***hunter22",
                             "gho_KKKKKKKKKKKKKKKKKKKKKKKK7q2Lm9xR",
                             "$\u00A3x9Kq2Lm!",
                             "$[db.pass.22]",
                             "$fAMQP_PASS)9x",
                             "$xQZPLM4!",
                             "$£DBPASS?x",
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA4111111111111111",
                             "ghp_0123456789abcdefghijABCDEFGHIJ",
                             "8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c"};
    for (const char* value : secrets) EXPECT_TRUE(isSecretValue(nameKind(u("DB_PASSWORD")), u(value))) << value;
}

// A value in base64 (a Kubernetes secret's data) is judged by the text it
// stands for: a credential in it under any name, harmless text under none.
TEST(SecretRule, JudgesABase64ValueByTheTextItStandsFor) {
    struct Case {
        const char* name;
        const char* value;
        bool secret;
    };
    const Case cases[] = {
        // "postgresql://billing:66i4SlnpcI4HZ0UjGA@pg-02.prod.example:5432/ledger", padded and cut at a row's end.
        {"mail_uri",
         "cG9zdGdyZXNxbDovL2JpbGxpbmc6NjZpNFNsbnBjSTRIWjBVakdBQHBnLTAyLnByb2QuZXhhbXBsZTo1NDMyL2xlZGdlcg==", true},
        {"mail_uri", "cG9zdGdyZXNxbDovL2JpbGxpbmc6NjZpNFNsbnBjSTRIWjBVakdBQHBnLT", true},
        // "user=app\npassword=harbor.stone.24\n" and a private key's armour.
        {"config", "dXNlcj1hcHAKcGFzc3dvcmQ9aGFyYm9yLnN0b25lLjI0Cg==", true},
        {"tls.crt", "LS0tLS1CRUdJTiBQUklWQVRFIEtFWS0tLS0tCk1JSUV2Z0lCQURBTkJna3Foa2lHOXcw", true},
        // A user and password, "ops:harbor.stone.24", under an auth's name; "db.internal:5432" is none.
        {"auth", "b3BzOmhhcmJvci5zdG9uZS4yNA==", true},
        {"endpoint", "ZGIuaW50ZXJuYWw6NTQzMg==", false},
        // "harbor.stone.24" under a password's name.
        {"password", "aGFyYm9yLnN0b25lLjI0", true},
        // "pg-02.prod.example.com", "true", "5432", "admin", "https://grafana.example.org/login".
        {"host", "cGctMDIucHJvZC5leGFtcGxlLmNvbQ==", false},
        {"enabled", "dHJ1ZQ==", false},
        {"port", "NTQzMg==", false},
        {"username", "YWRtaW4=", false},
        {"url", "aHR0cHM6Ly9ncmFmYW5hLmV4YW1wbGUub3JnL2xvZ2lu", false},
        // Bytes that are no text: a random key stays one.
        {"signing", "q8W2e5RtYhuqI6o0P4Zr7Tn4WdXk3Vb6Mh1JdQ==", true},
        // A certificate anyone may read, also as recognition reads it and cut
        // short; the private key beside it, read the same way, is a secret.
        {"certificate-authority-data", "LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tCmYwZnoxdmlBU29EdFUvUVlIUXgrV00zYTdy",
         false},
        {"client-certificate-data", "LSOtLS1CRUdITLBDRVIUSUZIQOFURSOtLSOtCjIGUM1UL29DaXNuZah1NahTcUhzTGovaC", false},
        {"client-key-data", "LSOtLSICRUDITIBFOYBOUKLWO___EtFWSOtLSOtCm1FZ2xPSC9USWHVAGVCNKIMdytVaxXBwMO9CSG", true},
        {"client-key-data", "LS0tLS1CRUdJTiBFQyBQUklWQVRFIEtFWS0tLS0tCm1FZ2xPSC9uSWhVaGVCNkJMdytVaXBw", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSecretValue(nameKind(u(c.name)), u(c.value)), c.secret) << c.name << ": " << c.value;
}

TEST(SecretRule, LeavesAPublicKeyAndCoversThePrivateOneBesideIt) {
    const char* wireGuardKey = "DqkrqzGwEhD7mB9J/14zDT0IC+Ok2nnpuiCjrgaFzFF=";
    const char* sshKey =
        "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI9ZnkkqqD7f6wv+U917fI2yJo0qaQDBDjvJ2fQgHz0xu ana@build-07";
    struct Case {
        const char* name;
        const char* value;
        bool secret;
    };
    const Case cases[] = {
        {"PublicKey", wireGuardKey, false},
        {"public key", wireGuardKey, false},
        {"SSH_PUBLIC_KEY", sshKey, false},
        {"PrivateKey", wireGuardKey, true},
        {"PresharedKey", wireGuardKey, true},
        {"private key", wireGuardKey, true},
        // An SSH public key is one under any name; a token after a key's type is none.
        {"DEPLOY_KEY", sshKey, false},
        {"authorized_key", "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABgQC7vbqajDhA8Nx2jXbOq0mXK1zOIEPDrV kofi@k8s", false},
        {"DEPLOY_KEY", "ssh-ed25519 Xk29fPq81LmZ0aQwErTyU7iO3pAs", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isSecretValue(nameKind(u(c.name)), u(c.value)), c.secret) << c.name;
}

TEST(SecretRule, CoversTheSecretPartOfAValue) {
    struct Case {
        const char* name;
        const char* value;
        const char* covered; // empty: nothing
    };
    const Case cases[] = {
        // A token's shape: the token, not the link after it.
        {"Authorization", "Bearer kz4kWDna6svA3keUTk5e2w2CXpX34ck7igwduL https://api.example/v1",
         "Bearer kz4kWDna6svA3keUTk5e2w2CXpX34ck7igwduL"},
        {"NOTE", "Qk7xR2mN9pL4vT8sW3yZa1Bc4 https://api.example/v1 today", "Qk7xR2mN9pL4vT8sW3yZa1Bc4"},
        // A token recognition split in many places, up to a command's next word.
        {"CI VAULT", "EAAAuCTGv ipdhVFQ7Ay FFT cGfVy-bCkLQ4xzMqoenaSzkev9 fHAFOmoMgxWay FAT",
         "EAAAuCTGv ipdhVFQ7Ay FFT cGfVy-bCkLQ4xzMqoenaSzkev9 fHAFOmoMgxWay FAT"},
        {"NOTE", "Qk7xR2mN9pL4vT8sW3yZa1Bc4 wX9z psql -h db.internal", "Qk7xR2mN9pL4vT8sW3yZa1Bc4 wX9z"},
        // A value the name makes secret: whole.
        {"DB_PASSWORD", "  hunter22 ", "hunter22"},
        {"SMS_GATEWAY_AUTH", "8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c", "8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c"},
        {"GIT_SHA", "8ade96cb3f1c2e9a7b4d5c6e8f0a1b2c", ""},
    };
    for (const auto& c : cases) {
        const icu::UnicodeString value = u(c.value);
        const auto part = secretPartOf(nameKind(u(c.name)), value);
        std::string got;
        if (part) value.tempSubStringBetween(part->first, part->second).toUTF8String(got);
        EXPECT_EQ(got, c.covered) << c.name << "=" << c.value;
    }
}

TEST(SecretRule, ReadsWhatACommandSaysOfTheValueItPrints) {
    struct Case {
        const char* line;
        std::optional<NameKind> kind;
        const char* prompt; // what stands before the command
    };
    const Case cases[] = {
        {"billing % kubectl get secret orbit-creds -o jsonpath='{.data.square_conn}' | base64 -d; echo",
         NameKind::password, "billing % "},
        {"billing %_kubectl ost secret orbit-creds_-o jsonpath='{.data.square_conn}' | base64 -d; echo",
         NameKind::password, "billing %_"},
        {"$ oc get secret db -o go-template='{{.data.password | base64decode}}'", NameKind::password, "$ "},
        {"$ kubectl get secret db -o json | jq -r .data.password | base64 --decode", NameKind::password, "$ "},
        {"$ vault kv get -field=token secret/ci", NameKind::password, "$ "},
        {"$ aws secretsmanager get-secret-value --secret-id prod/db --query SecretString --output text",
         NameKind::password, "$ "},
        {"$ gcloud secrets versions access latest --secret=db-password", NameKind::password, "$ "},
        {"$ az keyvault secret show --vault-name kv --name db --query value -o tsv", NameKind::password, "$ "},
        {"$ pass show ops/db", NameKind::password, "$ "},
        {"$ op read op://ops/db/credential", NameKind::password, "$ "},
        {"$ doppler secrets get DB_URL --plain", NameKind::password, "$ "},
        {"$ security find-generic-password -s ci -w", NameKind::password, "$ "},
        {"$ secret-tool lookup service smtp user ana", NameKind::password, "$ "},
        {"$ bw get password github.com", NameKind::password, "$ "},
        {"$ systemd-creds cat db-password", NameKind::password, "$ "},
        {"$ heroku auth:token", NameKind::password, "$ "},
        {"$ gopass show -o team/vpn", NameKind::password, "$ "},
        // A field that says what it is.
        {"$ vault kv get -field=url secret/ci", NameKind::describes, "$ "},
        {"$ kubectl get secret db -o jsonpath='{.metadata.name}'", NameKind::describes, "$ "},
        {"$ op read \"op://Infra/db-prod/username\"", NameKind::describes, "$ "},
        // A variable, by its name.
        {"$ echo $GITHUB_TOKEN", NameKind::token, "$ "},
        {"$ echo \"${DB_PASSWORD}\"", NameKind::password, "$ "},
        {"$ printenv API_SECRET", NameKind::secret, "$ "},
        {"PS C:\\app> $env:DB_PASSWORD", NameKind::password, "PS C:\\app> "},
        {"billing % echo $BUILD", NameKind::describes, "billing % "},
        // Terraform's raw output of a secret's name; another output's is read as any row.
        {"$ terraform output -raw db_password; echo", NameKind::password, "$ "},
        {"$ terraform output -no-color -raw api_key", NameKind::secret, "$ "},
        {"$ terraform output -raw vpc_id", std::nullopt, ""},
        {"$ terraform output -raw db_password | pbcopy", std::nullopt, ""},
        // Nothing secret printed.
        {"$ echo aGk= | base64 -d", std::nullopt, ""},
        {"$ kubectl get secrets", std::nullopt, ""},
        {"$ kubectl create secret generic app --from-literal=password=x", std::nullopt, ""},
        {"$ vault kv get secret/ci", std::nullopt, ""},
        {"$ echo $GITHUB_TOKEN | wc -c", std::nullopt, ""},
        {"$ pass ls", std::nullopt, ""},
        {"$ pass show -c web/github.com", std::nullopt, ""},
        {"$ bw get username github.com", std::nullopt, ""},
        {"$ secret-tool search service smtp", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const icu::UnicodeString line = u(c.line);
        const auto printed = printedValueOf(line);
        ASSERT_EQ(printed.has_value(), c.kind.has_value()) << c.line;
        if (!printed) continue;
        EXPECT_EQ(printed->kind, *c.kind) << c.line;
        std::string prompt;
        line.tempSubStringBetween(0, printed->commandStart).toUTF8String(prompt);
        EXPECT_EQ(prompt, c.prompt) << c.line;
    }
}
