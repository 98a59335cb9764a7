#include <string>

#include <gtest/gtest.h>

#include "GlimraCore/Privacy/AssignmentSyntax.hpp"
#include "GlimraCore/Privacy/SecretValueShape.hpp"

using namespace glimra::privacy;

namespace {

icu::UnicodeString u(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

std::string text(const icu::UnicodeString& line, int32_t start, int32_t end) {
    std::string out;
    line.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

// "name=value" for each assignment, apart by " | ".
std::string assignments(const std::string& line) {
    const icu::UnicodeString read = u(line);
    std::string out;
    for (const auto& a : assignmentsIn(read))
        out += (out.empty() ? "" : " | ") + text(read, a.nameStart, a.nameEnd) + "=" +
               text(read, a.valueStart, a.valueEnd);
    return out;
}

} // namespace

TEST(AssignmentSyntax, FindsNameAndValueInEverySyntax) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"NEWSLETTER=SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        {"export NEWSLETTER=SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        // YAML, indented, and a list item.
        {"newsletter: SG.Mu33kQx7", "newsletter=SG.Mu33kQx7"},
        {"    newsletter: SG.Mu33kQx7", "newsletter=SG.Mu33kQx7"},
        {"  - newsletter: SG.Mu33kQx7", "newsletter=SG.Mu33kQx7"},
        // JSON, also with single quotes and on one line; the value inside its quotes.
        {"  \"newsletter\": \"SG.Mu33kQx7\",", "newsletter=SG.Mu33kQx7"},
        {"'newsletter': 'SG.Mu33kQx7',", "newsletter=SG.Mu33kQx7"},
        {"{\"newsletter\": \"SG.Mu33kQx7\", \"port\": 8080}", "newsletter=SG.Mu33kQx7 | port=8080"},
        // A "," between pairs read as ".".
        {"{\"level\":\"error\".\"newsletter\":\"SG.Mu33kQx7\"}", "level=error | newsletter=SG.Mu33kQx7"},
        // TOML and INI.
        {"newsletter = \"SG.Mu33kQx7\"  # comment", "newsletter=SG.Mu33kQx7"},
        // Command lines.
        {"$ deploy --newsletter SG.Mu33kQx7 --dry-run", "newsletter=SG.Mu33kQx7"},
        {"$ deploy --newsletter=SG.Mu33kQx7", "newsletter=SG.Mu33kQx7"},
        {"$ mysql -u root -p Qx7Mu33k app", "u=root | p=Qx7Mu33k"},
        {"$ mysql -u root -pWinter!X123 shop", "u=root | p=Winter!X123"},
        {"$ ls -la /tmp", "la=/tmp"},
        {"$ docker run -e NEWSLETTER=SG.Mu33kQx7 app", "NEWSLETTER=SG.Mu33kQx7"},
        // The rest of a quoted argument whose opening quote the row above holds: its closing quote ends it.
        {"INT=http://docs.example.net:5754/v1\" -p 8080:8080 acme/onyx:latest",
         "INT=http://docs.example.net:5754/v1 | p=8080:8080"},
        {"KEN=SG.Mu33kQx7' --rm app", "KEN=SG.Mu33kQx7 | rm=app"},
        // An unquoted value the row's end cut from its option ("--env=EXPIRE" /
        // "S_AT=…") ends before the command's next option; words after it stay its own.
        {"S_AT=1822591607 -p 80:8080 acme/relay:sha-7b8879a", "S_AT=1822591607 | p=80:8080"},
        {"GREETING=hello big world", "GREETING=hello big world | GREETING=hello"},
        {"RANGE=10 -20", "RANGE=10 -20 | RANGE=10"},
        // A quote inside a value, or one a gap does not follow, is the value's.
        {"NEWSLETTER=SG.Mu\"33kQx7\" app", "NEWSLETTER=SG.Mu\"33kQx7\" app | NEWSLETTER=SG.Mu"},
        {"NEWSLETTER=SG.Mu33k'Qx7 app", "NEWSLETTER=SG.Mu33k'Qx7 app | NEWSLETTER=SG.Mu33k"},
        // HTTP headers, alone and inside a quoted argument.
        {"X-Api-Key: 8ade96cb", "X-Api-Key=8ade96cb"},
        {"$ curl -H \"X-Api-Key: 8ade96cb\" https://api.example/v1", "X-Api-Key=8ade96cb"},
        // Also where a prompt's "~" read as a quote pairs the quotes before the argument otherwise.
        {"ana@build-07:\"/src$ curl -s -H \"X-Api-Key: 8ade96cb\" https://api.example/v1", "X-Api-Key=8ade96cb"},
        {"Cookie: session=Qk7xR2mN; theme=dark", "session=Qk7xR2mN | theme=dark"},
        // A line of pairs: each value ends before the next pair (a log line,
        // variables before a command, a flow map read without its brace).
        {"ts=2026-01-02T03:04:05Z level=info msg=\"retrying\" duration=103ms",
         "ts=2026-01-02T03:04:05Z | level=info | msg=retrying | duration=103ms"},
        {"DB_HOST=localhost DB_PASSWORD=Qx7Mu33k go run ./cmd/api", "DB_HOST=localhost | DB_PASSWORD=Qx7Mu33k"},
        {"- Iname: STRIPE_OLD, value: \"SG.Mu33kQx7\"}", "Iname=STRIPE_OLD | value=SG.Mu33kQx7"},
        // `curl -v`'s request and response headers.
        {"> X-Vault-Token: hvs.7JuMGK5v", "X-Vault-Token=hvs.7JuMGK5v"},
        {"< X-Request-Id: 8ade96cb", "X-Request-Id=8ade96cb"},
        // Pairs of connection strings and queries.
        {"Server=db;User Id=sa;Password=Hunter22!;", "Server=db | Id=sa | Password=Hunter22!"},
        {"https://api.example/v1?api_key=Qk7xR2mN&page=2", "api_key=Qk7xR2mN | page=2"},
        // XML elements and attributes that name a value in another.
        {"    <password>VR7siFTrUTLzFo</password>", "password=VR7siFTrUTLzFo"},
        {"<servers><server><id>nexus</id></server>", "id=nexus"},
        {"  <add key=\"opsDbPassword\" value=\"Winter*D4124\" />", "opsDbPassword=Winter*D4124"},
        {"<add name=\"Ledger\" value=\"x1\"/>", "Ledger=x1"},
        {"{\"name\": \"RABBIT_AUTH\", \"value\": \"7b9c5b78\"},", "RABBIT_AUTH=7b9c5b78"},
        // A map's fields in either order.
        {"{\"value\": \"7b9c5b78\", \"name\": \"RABBIT_AUTH\"},", "RABBIT_AUTH=7b9c5b78"},
        {"  <add value=\"x1\" key=\"Ledger\"/>", "Ledger=x1"},
        // YAML's flow maps write their values bare; an object in code names variables so.
        {"  - {name: RABBIT_AUTH, value: 7b9c5b78}", "RABBIT_AUTH=7b9c5b78"},
        {"  - {name: RABBIT_AUTH, value: \"7b9c5b78\"}", "RABBIT_AUTH=7b9c5b78"},
        {"env: {name: RABBIT_AUTH, value: 7b9c5b78}", "RABBIT_AUTH=7b9c5b78"},
        // Maps in a flow sequence, a line's or a key's value; a call's list holds none.
        {"[{name: LOG_LEVEL, value: info}, {name: RABBIT_AUTH, value: 7b9c5b78}]",
         "LOG_LEVEL=info | RABBIT_AUTH=7b9c5b78"},
        {"render([{ newsletter: newsletterKey, port: 8080 }])", ""},
        {"render({ newsletter: newsletterKey, port: 8080 })", ""},
        // Its "{" read as "(" on a list's item or after a key that starts
        // the line; a call's "(" opens no map.
        {"  - (name: RABBIT_AUTH, value: 7b9c5b78}", "RABBIT_AUTH=7b9c5b78"},
        {"  \u2014 (name: RABBIT_AUTH, value: 7b9c5b78}", "RABBIT_AUTH=7b9c5b78"},
        {"cache: (user: app, relay_token: 7b9c5b78, port: 587}",
         "cache=(user: app | user=app | relay_token=7b9c5b78 | port=587"},
        // Or as a character not named, there; one inside a name opens nothing.
        {"  - \uFFFDname: RABBIT_AUTH, value: 7b9c5b78}", "RABBIT_AUTH=7b9c5b78"},
        {"  - \uFFFDname: RABBIT_AUTH_T\uFFFDKEN, value: 7b9c5b78}", "RABBIT_AUTH_T\uFFFDKEN=7b9c5b78"},
        {"render(news\uFFFDletter: newsletterKey, port: 8080)", ""},
        {"x = render(newsletter: newsletterKey, port: 8080)", ""},
        {"  handler: onReady(newsletter: newsletterKey)", ""},
        // A word that names a password, then its value as the next argument;
        // the command itself, a flag and prose's next word are none.
        {"$ nmcli device wifi connect Lab-2G password Qv8rTw2mLp4x", "password=Qv8rTw2mLp4x"},
        {"$ nmcli con modify home wifi-sec.psk 'tiger.pixel.39'", "wifi-sec.psk=tiger.pixel.39"},
        {"$ passwd root", ""},
        {"$ nmcli dev wifi connect Home password --ask", ""},
        {"the password expires in 30 days", ""},
        // Dockerfile, .netrc and .pgpass.
        {"ENV DB_PASSWORD Winter*D4124", "DB_PASSWORD=Winter*D4124"},
        {"ENV DB_PASSWORD=\"Winter*D4124\"", "DB_PASSWORD=Winter*D4124"},
        {"EMV S3_SECRET 3372047718T?T600bc5e0eScc44495Te", "S3_SECRET=3372047718T?T600bc5e0eScc44495Te"},
        {"ENVY KEY_SIZE 7948", "KEY_SIZE=7948"},
        {"machine api.example.com login deploy password Winter*T2551", "password=Winter*T2551"},
        {"  password Winter*T2551", "password=Winter*T2551"},
        {"10.0.3.7:5432:app:replicator:beT47n6bUddG", "=beT47n6bUddG"},
        {"db.internal:*:*:app:blue.cloud.94", "=blue.cloud.94"},
        {"db.internal:#:#:app:blue.cloud.94", "=blue.cloud.94"},
        {"theme:#fff:#000:bold:italic", ""},
        {"Forgot your password again", ""},
        // htpasswd in batch mode takes the password from its last operand.
        {"$ htpasswd -b .htpasswd ops harbor.stone.24", "b=.htpasswd | =harbor.stone.24"},
        {"$ htpasswd -nb ops 'harbor.stone.24' > users", "nb=ops | =harbor.stone.24"},
        // So do wpa_passphrase and `net user` theirs, after the network's or the user's name.
        {"$ wpa_passphrase Lab-2G Qv8rTw2mLp4x > lab.conf", "=Qv8rTw2mLp4x"},
        {"C:\\> net user deploy Qv8rTw2mLp4x /add", "=Qv8rTw2mLp4x"},
        {"C:\\> net user deploy /delete", ""},
        {"$ wpa_passphrase Lab-2G", ""},
        // Subcommands that take a user's password by its place, after the command's options.
        {"$ rabbitmqctl add_user ops Kestrel#Q4410", "=Kestrel#Q4410"},
        {"$ sudo rabbitmqctl -n rabbit@mq-01 change_password ops 'tiger.pixel.39'", "n=rabbit@mq-01 | =tiger.pixel.39"},
        {"$ rabbitmqctl add_user ops", ""},
        {"$ rabbitmqctl list_users", ""},
        {"$ mysqladmin -u root -p password 'N3w.pass-word'", "u=root | p=password | =N3w.pass-word"},
        {"$ mysqladmin -h db.internal -u root -p status", "h=db.internal | u=root | p=status"},
        {"$ mosquitto_passwd -b /etc/mosquitto/passwd sensor harbor.stone.24",
         "b=/etc/mosquitto/passwd | =harbor.stone.24"},
        {"$ mosquitto_passwd -c /etc/mosquitto/passwd sensor", "c=/etc/mosquitto/passwd"},
        {"$ openssl passwd -6 -salt Xy12 harbor.stone.24", "salt=Xy12 | =harbor.stone.24"},
        {"$ openssl passwd -6 -stdin < pw.txt", ""},
        {"the net effect on user accounts ops admin", ""},
        {"$ htpasswd -c .htpasswd ops", "c=.htpasswd"},
        {"12:30:45:10:99", ""},
        // A registry value as `reg query` prints it: named by its name, not its type.
        {"    MandrillAccessKey    REG_SZ    6e5687e49ca1df63", "MandrillAccessKey=6e5687e49ca1df63"},
        {"    InstallDir    REG_EXPAND_SZ    %ProgramFiles%\\App Dir", "InstallDir=%ProgramFiles%\\App Dir"},
        {"the type REG_SZ holds a string", ""},
        // PowerShell, source code and a JavaScript object; the quotes of an f-string.
        {"$env:NEWSLETTER = \"SG.Mu33kQx7\"", "NEWSLETTER=SG.Mu33kQx7"},
        {"$newsletterKey = 'SG.Mu33kQx7';", "newsletterKey=SG.Mu33kQx7"},
        {"my $newsletter = \"SG.Mu33kQx7\";", "newsletter=SG.Mu33kQx7"},
        {"echo \"${NEWSLETTER}\"", ""},
        // An object's property: the last one of the chain names the value.
        {"$CFG->newsletterkey = 'SG.Mu33kQx7';", "newsletterkey=SG.Mu33kQx7"},
        {"$this->db->password = \"SG.Mu33kQx7\";", "password=SG.Mu33kQx7"},
        {"$CFG->wwwroot = 'https://moodle.example.com';", "wwwroot=https://moodle.example.com"},
        {"$CFG->debug = E_ALL;", ""},
        {"if ($CFG->dbtype == 'pgsql') {", ""},
        {"const newsletter = \"SG.Mu33kQx7\";", "newsletter=SG.Mu33kQx7"},
        {"newsletter := \"SG.Mu33kQx7\"", "newsletter=SG.Mu33kQx7"},
        {"{ region: \"eu\", newsletter: 'SG.Mu33kQx7' }", "region=eu | newsletter=SG.Mu33kQx7"},
        {"  \"Authorization\": f\"Bearer {token}\",", "Authorization=Bearer {token}"},
        // A call's arguments, but for the names it looks up.
        {"api_key = os.getenv(\"API_KEY\", \"SG.Mu33kQx7\")", "api_key=SG.Mu33kQx7"},
        {"api_key = config.get(\"api_key\", \"SG.Mu33kQx7\")", "api_key=SG.Mu33kQx7"},
        {"token = os.getenv(\"GITHUB_TOKEN\")", ""},
        // A call that sets a variable: its first argument names its second.
        {"[Environment]::SetEnvironmentVariable(\"MINIO_RELAY\", \"ATATT3xF\", \"User\")", "MINIO_RELAY=ATATT3xF"},
        {"os.environ.setdefault('DJANGO_SETTINGS_MODULE', 'config.settings')",
         "DJANGO_SETTINGS_MODULE=config.settings"},
        {"print(\"Total:\", total)", ""},
        // A key in brackets set to a string: the environment or a map.
        {"os.environ[\"NEWSLETTER_KEY\"] = \"SG.Mu33kQx7\"", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"ENV['NEWSLETTER_KEY'] = 'SG.Mu33kQx7'", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"$_ENV[\"NEWSLETTER_KEY\"] = \"SG.Mu33kQx7\";", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"if os.environ[\"NEWSLETTER_KEY\"] == \"SG.Mu33kQx7\":", ""},
        {"os.environ[\"NEWSLETTER_KEY\"] = os.getenv(\"BACKUP_KEY\")", ""},
        // A setter's or a builder's call: the method's name after "set" or "with" names its one argument.
        {"config.setSlackPwd(\"9E4A74A6DCDD\");", "SlackPwd=9E4A74A6DCDD"},
        {"client.set_token('SG.Mu33kQx7')", "token=SG.Mu33kQx7"},
        {"    .withApiKey(\"SG.Mu33kQx7\")", "ApiKey=SG.Mu33kQx7"},
        {"settings.setTimeout(\"30s\", unit)", ""},
        {"reset(\"SG.Mu33kQx7\")", ""},
        {"config.setSlackPwd(\"9E4A74A6DCDD", "SlackPwd=9E4A74A6DCDD"},
        // PowerShell's plain text made secure: a password by its place.
        {"$secure = ConvertTo-SecureString \"blue$M984\" -AsPlainText -Force", "=blue$M984"},
        {"ConvertTo-SecureString -String 'blue$M984' -AsPlainText -Force", "=blue$M984"},
        {"PS C:\\app> $secure = ConvertTo-SecureString \"blue$M984", "=blue$M984"},
        {"$secure = $plain | ConvertTo-SecureString", ""},
        // SQL: the string after PASSWORD or IDENTIFIED BY.
        {"pulse=# ALTER ROLE app_rw PASSWORD 'mercan.cloud.22';", "=mercan.cloud.22"},
        {"CREATE USER app WITH PASSWORD 'bya5-ukj3-80cg';", "=bya5-ukj3-80cg"},
        {"CREATE USER 'app'@'%' IDENTIFIED BY 'tiger*S5692';", "=tiger*S5692"},
        {"CREATE USER 'app'@'%' IDENTIFIED WITH mysql_native_password BY 'tiger*S5692';", "=tiger*S5692"},
        {"ALTER USER app IDENTIFIED WITH caching_sha2_password AS '$A$005$x1';", ""},
        {"ALTER ROLE app_rw PASSWORD NULL;", ""},
        {"mysql> SET PASSWORD FOR 'grafana'@'localhost' = 'wdun-dugc-11kt';", "=wdun-dugc-11kt"},
        {"SET PASSWORD FOR 'reporting_readonly_nightly_svc'@'%'= 'x1y2-z3w4';", "=x1y2-z3w4"},
        {"mysql> SET PASSWORD FOR 'grafana'@'localhost'", ""},
        // Its opening quote read as another sign; a call's string is none of the statement's end.
        {"9 mysql> SET PASSWORD FOR ‘app’@’°%’ = *Harbor*A8291' ;", "=Harbor*A8291"},
        {"mysql> SET PASSWORD FOR *app*@*%* = *Harbor*A8291*;", "=Harbor*A8291"},
        {"SET PASSWORD FOR 'app'@'%' = PASSWORD('x1y2-z3w4');", ""},
        {"SET PASSWORD FOR 'app'@'%' = *x1y2* AND *z3w4*", ""},
        {"SET PASSWORD FOR 'app'@'%' = *x1y2 'z3w4' ;", ""},
        {"GRANT SELECT ON ALL TABLES IN SCHEMA public TO app_rw;", ""},
        // As grabs were read: the spaces between the words as "_", the plugin's name split.
        {"harbor=#_ALTER_ROLE etl PASSWORD_'mara-35u2-1cf5';", "=mara-35u2-1cf5"},
        {"harbor=#CREATE ROLE svc_catalog_LOGIN_PASSWORD_\u2018lantern.river.10';", "=lantern.river.10"},
        {"CREATE USER 'ci'@'%' IDENTIFIED_WITH mysql_native_password_BY_'tiger*S5692';", "=tiger*S5692"},
        // The string's opening quote misread as a sign or a letter, the row's end cutting it.
        {"mysql> CREATE USER 'ci'@'%' IDENTIFIED WITH mysql_native_password BY \u00a1Tk9x-p2", "=Tk9x-p2"},
        {"CREATE USER 'ci'@'%' IDENTIFIED WITH mysql_native_password BY I'tiger*S5692", "=tiger*S5692"},
        {"CREATE USER 'ci'@'%' IDENTIFIED BY RANDOM PASSWORD;", ""},
        // An "=" recognition could not name, after a name in capitals or before a quote.
        {"> NEWSLETTER_KEY\uFFFDSG.Mu33kQx7", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"smtp.pass\uFFFD\"Winter*D4124\"", "smtp.pass=Winter*D4124"},
        {"caf\uFFFD menu", ""},
        // An unnamed letter of a name in capitals that goes on to its own sign is no "=".
        {"78:- \u201CAUTH_\uFFFDILE*: the pa", ""},
        {"78:- `AUTH_\uFFFDILE_: the path of a file holding it", ""},
        {"DB_PASS\uFFFDORD=hunter22", "DB_PASS\uFFFDORD=hunter22"},
        {"DB_PASS\uFFFDORD: hunter22", "DB_PASS\uFFFDORD=hunter22"},
        // A key's "[" read as a letter or an unnamed sign.
        {"ENVC\"NEWSLETTER\"] = 'SG.Mu33kQx7'", "NEWSLETTER=SG.Mu33kQx7"},
        {"ENV\uFFFD\"NEWSLETTER\"] = 'SG.Mu33kQx7'", "NEWSLETTER=SG.Mu33kQx7"},
        // .npmrc: a pair after the registry's ":".
        {"//npm.pkg.example.com/:_authToken=SG.Mu33kQx7", "_authToken=SG.Mu33kQx7"},
        // As recognition reads names and signs: a quote of the other kind, an unnamed sign.
        {"{\"hf_password': \"summer#T495', \"ssh_key_type': 'rsa'}", "hf_password=summer#T495 | ssh_key_type=rsa"},
        {"\uFFFD'hf_password': 'summer#T495'}", "hf_password=summer#T495"},
        {"AWS|SECRET_ACCESS_KEY=wJalrXUt", "AWS|SECRET_ACCESS_KEY=wJalrXUt"},
        {"CARD_NUMBER\u2014xr1TrwUS", "CARD_NUMBER=xr1TrwUS"},
        {"contact:_ana@example.com", "contact=ana@example.com"},
        {"RABBIT TOKEN- SK98cce", "RABBIT TOKEN=SK98cce"},
        {"Environment-\"NETLIFY_KEY-818b0a32\"", "NETLIFY_KEY=818b0a32"},
        {"callback?page=7\uFFFDsig=d45e955d\uFFFDformat=json", "page=7 | sig=d45e955d | format=json"},
        // The edge of a value's own ground (a background colour, inverse video) read as "|" before its quote.
        {"mysql> ALTER USER \u2018app'@'%' IDENTIFIED BY |'Winter$T5981 \u2018|;", "=Winter$T5981 "},
        {"\"FASTLY. TOKEN': |'4EB1003578CF699DD2C71 DC81 DDF10B0 \u2018|,",
         "FASTLY. TOKEN=4EB1003578CF699DD2C71 DC81 DDF10B0"},
        {"key: |'SG.Mu33kQx7'|", "key=SG.Mu33kQx7"},
        // A key whose opening quote ended the row above.
        {"checkout-master\":\"pmVjclVqAsAyDR4T", "checkout-master=pmVjclVqAsAyDR4T"},
        {"uth_request_id': '026796f6', 'log_level': 'warn'}", "uth_request_id=026796f6 | log_level=warn"},
        {"done\" && exit", ""},
        // A stray mark at the row's edge before a quoted name.
        {"*\"FASTLY_TOKEN': '4EB1003578CF',", "FASTLY_TOKEN=4EB1003578CF"},
        // An option's dash read as a longer one.
        {"$ redis-cli -h cache-01 \u2014a 'r7w6-opog-420c' \u2014-no-auth-warning ping",
         "h=cache-01 | a=r7w6-opog-420c | no-auth-warning=ping"},
        // The "=" of a variable set before a command read as a dash; names and codes with dashes stay.
        {"$ PGPASSWORD-V2DHfUzES2DpndmJ psql -h db.internal", "PGPASSWORD=V2DHfUzES2DpndmJ | h=db.internal"},
        {"$ PGPASSWORD\u2014V2DHfUzES2DpndmJ psql", "PGPASSWORD=V2DHfUzES2DpndmJ"},
        {"Cookie: PHPSESSID-4vmucvv5cGiekmung9i45t5lti", "PHPSESSID=4vmucvv5cGiekmung9i45t5lti"},
        {"cipher AES-256-GCM over UTF-8 text", ""},
        {"$ docker run -e BUILD_SHA256-9c1e77ab04d2 -e LOG_LEVEL=debug app",
         "BUILD_SHA256=9c1e77ab04d2 | LOG_LEVEL=debug"},
        {"sign with SHA512-256 or RSA2048-OAEP", ""},
        {"$ echo DONE-ok; LC_ALL-C", ""},
        // Typed constants: a type between the name's ":" and the "=".
        {"pub const NIMBUS_SESSION_COOKIE: &str = \"2eb78fae\";", "pub const NIMBUS_SESSION_COOKIE=2eb78fae"},
        {"    static API_KEY: &'static str = \"q7Rt\";", "static API_KEY=q7Rt"},
        {"const token: string = \"x9Kq\"; let n: number = 3;", "const token=x9Kq"},
        {"val dbPassword: String = \"tiger*T2050\"", "val dbPassword=tiger*T2050"},
        {"Cookie: session=Qk7xR2mN; theme=dark", "session=Qk7xR2mN | theme=dark"},
        // A line of pairs: each value ends before the next pair (a log line,
        // variables before a command, a flow map read without its brace).
        {"ts=2026-01-02T03:04:05Z level=info msg=\"retrying\" duration=103ms",
         "ts=2026-01-02T03:04:05Z | level=info | msg=retrying | duration=103ms"},
        {"DB_HOST=localhost DB_PASSWORD=Qx7Mu33k go run ./cmd/api", "DB_HOST=localhost | DB_PASSWORD=Qx7Mu33k"},
        {"- Iname: STRIPE_OLD, value: \"SG.Mu33kQx7\"}", "Iname=STRIPE_OLD | value=SG.Mu33kQx7"},
        // The "=" after a name in capitals read as "z".
        {"--env \"OBJECT_IDzd8a755d816efb063ef492ce1\"", "OBJECT_ID=d8a755d816efb063ef492ce1"},
        {"quiz=easy", "quiz=easy"},
        // A comment after an unquoted value.
        {"CONTENTFUL_COOKIE=b42ad47a  # ask ops", "CONTENTFUL_COOKIE=b42ad47a"},
        // After a line-number gutter: `bat`, `less -N`, `cat -n` and `nl`.
        {"    5 \u2502 BACKUP_DB PASSWORD=Falcon@w2643", "BACKUP_DB PASSWORD=Falcon@w2643"},
        {"4 | BACKUP_DB PASSWORD=\"Falcon@w2643\"", "BACKUP_DB PASSWORD=Falcon@w2643"},
        {"   12\tdb password: Falcon@w2643", "db password=Falcon@w2643"},
        // After the path and line number grep and rg print before a match, and a diff's "+".
        {"206:  passphrase: Falcon@w2643", "passphrase=Falcon@w2643"},
        {"config/app.yml:12:  password: Falcon@w2643", "password=Falcon@w2643"},
        {"+  db_password: Falcon@w2643", "db_password=Falcon@w2643"},
        // Hashes of Ruby, PHP and Perl: a symbol, a quoted or a bare name before "=>".
        {"    :newsletter => \"SG.Mu33kQx7\",", "newsletter=SG.Mu33kQx7"},
        {"    'newsletter' => 'SG.Mu33kQx7',", "newsletter=SG.Mu33kQx7"},
        {"\"newsletter\" => \"SG.Mu33kQx7\"", "newsletter=SG.Mu33kQx7"},
        {"my %config = (newsletter => 'SG.Mu33kQx7', port => 8080);", "newsletter=SG.Mu33kQx7 | port=8080"},
        {"    :timeout => 30,", "timeout=30"},
        // A variable or a member after "=>" holds no value here.
        {"    :newsletter => config.newsletter,", ""},
        {"    'newsletter' => $newsletter,", ""},
        // A directive's word, then a variable and its value: csh, Apache, nginx, fish.
        {"setenv NEWSLETTER_KEY SG.Mu33kQx7", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"setenv NEWSLETTER_KEY 'SG.Mu33kQx7'", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"    SetEnv NEWSLETTER_KEY \"SG.Mu33kQx7\"", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"    fastcgi_param newsletter_key SG.Mu33kQx7;", "newsletter_key=SG.Mu33kQx7"},
        {"set -gx NEWSLETTER_KEY SG.Mu33kQx7", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"set -x NEWSLETTER_KEY SG.Mu33kQx7", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        // A shell's setter takes a name in any case, after fish's long flags
        // too; csh's "set" puts spaces around its "=". PowerShell names a
        // variable by its path on the environment drive.
        {"set -x LocalJiraAuthKey \"SG.Mu33kQx7\"", "LocalJiraAuthKey=SG.Mu33kQx7"},
        {"set --export --global newsletterKey SG.Mu33kQx7", "newsletterKey=SG.Mu33kQx7"},
        {"setenv newsletterKey SG.Mu33kQx7", "newsletterKey=SG.Mu33kQx7"},
        {"setx NewsletterKey \"SG.Mu33kQx7\"", "NewsletterKey=SG.Mu33kQx7"},
        {"set newsletterKey = SG.Mu33kQx7", "newsletterKey=SG.Mu33kQx7"},
        {"setenv PATH /usr/bin", "PATH=/usr/bin"},
        {"PS C:\\> Set-Item Env:NewsletterKey \"SG.Mu33kQx7\"", "NewsletterKey=SG.Mu33kQx7"},
        {"New-Item -Path Env:\\NewsletterKey -Force -Value SG.Mu33kQx7",
         "NewsletterKey=SG.Mu33kQx7 | Path=Env:\\NewsletterKey"},
        // Elsewhere "env:NAME" names where a command reads a value from.
        {"$ openssl req -passin env:TLS_KEY_PASS -out tls.csr", "passin=env:TLS_KEY_PASS | out=tls.csr"},
        // A setter where a command starts: after a prompt, "&&" or ";".
        {"kofi@mbp ~/app> set -gx newsletterKey SG.Mu33kQx7", "newsletterKey=SG.Mu33kQx7"},
        {"C:\\Users\\kofi\\deploy>setx NEWSLETTER_KEY \"SG.Mu33kQx7\"", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        {"% cd app && setenv NEWSLETTER_KEY SG.Mu33kQx7", "NEWSLETTER_KEY=SG.Mu33kQx7"},
        // Other directives name only a variable ("ServerName" is none).
        {"    ServerName docs.example.com", ""},
        {"    fastcgi_param scriptName /index.php;", ""},
        // A directive alone on its line, its value after a space.
        {"requirepass Winter*D4124", "requirepass=Winter*D4124"},
        {"masterauth \"Winter*D4124\";", "masterauth=Winter*D4124"},
        {"bind 127.0.0.1 ::1", ""},
        {"bindpw 5rzd-ke2e-sjt2", "bindpw=5rzd-ke2e-sjt2"},
        {"rootpw Winter*D4124", "rootpw=Winter*D4124"},
        {"auth_pass Winter*D4124", "auth_pass=Winter*D4124"},
        {"    secret testing-123", "secret=testing-123"},
        {"secret sauce", ""},
        {"bindpw_file /etc/nslcd.bindpw", ""},
        {"bearer abcDEFghijklmnopqrs", ""},
        {"CDN_TOKEN SG.Mu33kQx7", "CDN_TOKEN=SG.Mu33kQx7"},
        // A setter command's name and value as two arguments; options part them.
        {"platform % aws configure set aws_secret_access_key Eo+ixzW2", "aws_secret_access_key=Eo+ixzW2"},
        {"$ aws configure set --profile prod region eu-west-1 --output json",
         "profile=prod | output=json | region=eu-west-1"},
        {"$ git config --global smtp.password 'Winter D4124' && git push", "smtp.password=Winter D4124"},
        {"$ dotnet user-secrets set \"Mailer:ApiKey\" \"Qk7xR2mN\"", "Mailer:ApiKey=Qk7xR2mN"},
        {"$ echo configure set region", ""},
        // A command's "--name" names its "--value", other options between them.
        {"$ aws ssm put-parameter --name /prod/db/password --type SecureString --value Qk7xR2mN",
         "/prod/db/password=Qk7xR2mN | type=SecureString"},
        // Rows of psql's and mysql's tables: a cell that names the next.
        {"  scheduler_auth | SG.Mu33kQx7", "scheduler_auth=SG.Mu33kQx7"},
        {"| newsletter | SG.Mu33kQx7 |", "newsletter=SG.Mu33kQx7"},
        {"  17 | alice | 2026-12-18", "alice=2026-12-18"},
        // A ruled row whose inner rules were read as letters or signs of one stroke.
        {"| passphrase I orange.river.46 l", "passphrase=orange.river.46"},
        {"| passphrase ! orange.river.46 |", "passphrase=orange.river.46"},
        {"| retries | 1 | 5 |", "retries=1"},
        {"1 PASSWD I Mercan#H9037 l", "PASSWD=Mercan#H9037"},
        {"1 PASSWD I Mercan#H9037", "PASSWD=Mercan#H9037"},
        {"  note I wrote it", ""},
        {"$ env | sort", ""},
        // make's signs and "override"; Dockerfile instructions that take pairs.
        {"NEWSLETTER := SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        {"NEWSLETTER ?= SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        {"NEWSLETTER += SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        {"override NEWSLETTER = SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        {"ARG NEWSLETTER=SG.Mu33kQx7", "NEWSLETTER=SG.Mu33kQx7"},
        {"LABEL newsletter=SG.Mu33kQx7", "newsletter=SG.Mu33kQx7"},
        {"if x != y:", ""},
        // The environment set where unset, and a Perl hash's key in braces.
        {"ENV['NEWSLETTER'] ||= 'SG.Mu33kQx7'", "NEWSLETTER=SG.Mu33kQx7"},
        {"$ENV{NEWSLETTER} = 'SG.Mu33kQx7';", "NEWSLETTER=SG.Mu33kQx7"},
        {"$ENV{'NEWSLETTER'} = 'SG.Mu33kQx7';", "NEWSLETTER=SG.Mu33kQx7"},
        // Nested keys, the "=" lost in reading: the last key names the quoted value.
        {"$db['replica']['newsletter'] 'SG.Mu33kQx7' ;", "newsletter=SG.Mu33kQx7"},
        {"cfg[\"db\"][\"newsletter\"] \"SG.Mu33kQx7\"", "newsletter=SG.Mu33kQx7"},
        {"print(cfg['db'], 'SG.Mu33kQx7')", ""},
        {"cfg['db'] 'SG.Mu33kQx7' and more", ""},
        // A user and password pair: the password by its place, whatever names it fell under.
        {"r = requests.get(url, auth=(\"deploy\", \"Winter*D4124\"))", "=Winter*D4124"},
        {"session.auth = ('deploy', 'Winter*D4124')", "=Winter*D4124"},
        {"c = Client(credentials=[\"ci\", \"Winter*D4124\"])", "=Winter*D4124"},
        {"basic = HTTPBasicAuth(\"deploy\", \"Winter*D4124\")", "=Winter*D4124"},
        // A credential's constructor or a login's call: the argument at the password's place.
        {"var credential = new NetworkCredential(\"svc-report\", \"Winter*D4124\");", "=Winter*D4124"},
        {"new NetworkCredential(user, \"Winter*D4124\", \"CORP\")", "=Winter*D4124"},
        {"new PasswordAuthentication(\"deploy\", \"Winter*D4124\".toCharArray());", "=Winter*D4124"},
        {"new UsernamePasswordCredentials(\"deploy\", \"Winter*D4124\")", "=Winter*D4124"},
        {"smtp.login(\"deploy@example.com\", \"Winter*D4124\")", "=Winter*D4124"},
        {"smtp.PlainAuth(\"\", \"deploy\", \"Winter*D4124\", \"mail.example.com\")", "=Winter*D4124"},
        {"u.User = url.UserPassword(\"deploy\", \"Winter*D4124\")", "=Winter*D4124"},
        {"request.get(url).auth('deploy', 'Winter*D4124')", "=Winter*D4124"},
        {"var credential = new NetworkCredential();", ""},
        {"ftp.login(user, password)", ""},
        {"var basic = cache.GetCredential(uri, \"Basic\");", ""},
        {"smtp = SMTP(\"mail.example.com\", 587)", ""},
        // EDN maps and Clojure calls: a keyword, then its string or word.
        {"{:db-password \"Qk7xR2mN\" :api-token \"SG.Mu33kQx7\" :host \"db\"}",
         "db-password=Qk7xR2mN | api-token=SG.Mu33kQx7 | host=db"},
        {" :db {:dbtype \"postgresql\" :db-password \"Qk7xR2mN\"}", "dbtype=postgresql | db-password=Qk7xR2mN"},
        {" :port 8080 :auth/token abc123}", "port=8080 | auth/token=abc123"},
        {"(assoc cfg :password \"Qk7xR2mN\")", "password=Qk7xR2mN"},
        // A keyword, map, vector, call or reader tag after it is no value here;
        // nor is a keyword in a string, or ":word" in prose.
        {"{:http {:port 3000 :host \"0.0.0.0\"}", "port=3000 | host=0.0.0.0"},
        {" :password #env DB_PASS :roles [:admin] :db {:user app}", "user=app"},
        {"(get-in cfg [:db :password])", ""},
        {"(println \":password hunter2\")", ""},
        {"We typed :password hunter2 at the prompt", ""},
        // HTTPie's request items after its method and URL: headers, query
        // and field pairs, raw JSON, a quoted value; a file's "@" and a
        // header's empty value hold none, nor does "http" as a word of prose.
        {"ana@ops:~$ http GET http://localhost:3000/v1/sync PRIVATE-TOKEN:orange.cloud.58 service_name='search-api' "
         "limit:=76",
         "service_name=search-api | PRIVATE-TOKEN=orange.cloud.58 | limit=76"},
        {"$ xh POST :8080/login 'X-Auth-Token: tiger.pixel.39' page==2 avatar@me.png Accept:",
         "X-Auth-Token=tiger.pixel.39 | page=2"},
        {"$ https PUT api.example.com/me Authorization:'Bearer tiger-lily-829' active:=true",
         "Authorization=Bearer tiger-lily-829 | Authorization=tiger-lily-829 | active=true"},
        {"echo http GET is a verb PRIVATE-TOKEN:orange.cloud.58", ""},
        // Nothing to assign.
        {"$ git push origin main", ""},
        {"Note that x = 1 here", ""},
        {"$ git log --oneline", ""},
        {"-----BEGIN PRIVATE KEY-----", ""},
        {"https://example.com/docs", ""},
        {"  \"data\": {", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(assignments(c.line), c.expected) << c.line;
}

TEST(AssignmentSyntax, FindsTheLabelOfABlockThatNamesItsValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"variable \"db_password\" {", "db_password"},
        {"resource \"vault_generic_secret\" \"api_token\" {", "api_token"},
        {"variable \u201cdb_password\u201d {", "db_password"},
        {"variable \"paypal_secret_key\" \u00A3", "paypal_secret_key"},
        {"variable \"paypal_secret_key\" (", "paypal_secret_key"},
        {"provider \"pagerduty\" {", "pagerduty"},
        {"variable \"db_password\" { default = \"x\" }", ""},
        {"if (x) {", ""},
        {"  \"data\": {", ""},
    };
    for (const auto& [line, label] : cases) {
        const icu::UnicodeString text = u(line);
        const auto range = blockLabelIn(text);
        EXPECT_EQ(range ? glimra::privacy::lowerAscii(text.tempSubStringBetween(range->first, range->second)) : "",
                  label)
            << line;
    }
}

TEST(AssignmentSyntax, ReadsTheAssignmentALineStartsWith) {
    const icu::UnicodeString line = u("export  AWS | SECRET_ACCESS_KEY = abc ");
    const auto a = assignmentIn(line);
    ASSERT_TRUE(a);
    EXPECT_EQ(text(line, a->nameStart, a->nameEnd), "AWS | SECRET_ACCESS_KEY");
    EXPECT_EQ(text(line, a->valueStart, a->valueEnd), "abc");
    // The value runs to the line's end, gaps and all, unless it is quoted.
    const icu::UnicodeString split = u("SLACK_BOT_TOKEN=x0xb 2439957 71713-271175 Dk96Ro");
    const auto b = assignmentIn(split);
    ASSERT_TRUE(b);
    EXPECT_EQ(text(split, b->valueStart, b->valueEnd), "x0xb 2439957 71713-271175 Dk96Ro");
    EXPECT_FALSE(assignmentIn(u("$ cat .env")));
    EXPECT_FALSE(assignmentIn(u("https://example.com")));
}
