#!/usr/bin/env python3
"""glimra-cli redact on real terminal pages, grabbed the ways people grab them.

Shows made-up shell transcripts (bench/terminal_pages.py: `.env`, `export`,
YAML, `kubectl get secret -o yaml`, JSON, a Python dict, TOML/INI, command
lines, `curl -H` headers, connection strings, `git remote -v`, a contact line
and a private key block; .properties, XML elements and attributes, Dockerfile
ENV/ARG, compose `environment:`, systemd `Environment=`, `declare -x` /
`printenv` / `set`, tokens in URL queries, .netrc, .pgpass, `git config`
URLs, .npmrc, pip.conf and a service-account key file; secrets under names
mostly without KEY/SECRET/TOKEN, hex credentials and digests, phones of many
countries, harmless look-alikes; the 16 ANSI colours of the ground's palette
for secrets and harmless text) in a terminal (xterm, urxvt, xfce4-terminal
or st; fourteen fonts and faces of other weights at any pixel size and
rendering, on named and drawn grounds: see Styles), grabs each page
several ways, redacts every grab with glimra-cli and reads it before and
after with the tesseract command at 3x.

Styles (--styles):
[FONT-]SIZE-GROUND[-COLUMNSc][-RENDERING-hHINTING][-split[3]][-wWEIGHT][-PROGRAM][-attr][-less][-b3][-b4][-cg][-b5]
[-b6][-b7][-hl][-mux][-b8][-vim][-b9][-b10][-b11][-b12][-b13][-b14][-lhPERCENT][-lspPIXELS[-letspPIXELS]][-b15],
e.g.
dejavu-11-dark, noto-18-sollight (a bare SIZE-GROUND is DejaVu Sans Mono),
jetbrains-17-drawnmid-132c, inconsolata-10-drawn-150c-urxvt,
hermit-28-drawnlight-90c-rgb-hfull, fira-13-dark-120c-bgr-hfull-wlight-vte,
nimbus-15-light-100c-gray-hfull-st, fixed9x15-15-drawndark-120c-wbold,
cousine-14-drawnmid-90c-gray-hslight-vte-attr. RENDERING is the font rendering a desktop
sets (Xft): gray (greyscale antialiasing), rgb or bgr (subpixel, coloured
fringes), mono (no antialiasing: one-level glyphs); HINTING none, slight or
full. A style with a rendering also draws the syntaxes of MORE_BLOCKS
(terminal_pages.MorePage); one without keeps the font's default rendering and
the page it drew before. -split splits the terminal in two panes side by
side as a multiplexer draws them (terminal_pages.make_split_page: a page in
each, a `│` divider and a status row; at least 81 columns). -split3 splits it in three panes of
unequal widths, 20 columns and more (terminal_pages.split_widths), so long values wrap inside a
narrow pane; at least 62 columns.
PROGRAM is the terminal: xterm when none is named, urxvt, or vte (xfce4-terminal,
a VTE terminal: its own terminalrc in a home of the page's folder with the
font, ground, default text colour, the 16 colours, a menu bar or none, a
scrollbar on the left, the right or none, and the cursor's shape, drawn from
the style; the rendering set through GTK's settings and the home's
fontconfig file; the slots past 15 set as the page starts; the cells found
inside VTE's 1 px padding, below the menu bar and beside the scrollbar) or
st (stterm: the font and rendering as a fontconfig pattern on its command
line; the ground, default text colour and every palette slot set by
escapes as the page starts, as it reads no colour settings; its 2 px border), kitty or alacritty
(terminals that rasterise and lay out their glyphs themselves and draw through OpenGL, Mesa's
software renderer under Xvfb: the font, its size in points at 96 dpi, a face of another weight, the
ground, default text colour and 16 colours, columns and rows on kitty's command line (--config NONE)
or in an alacritty.yml, the bench's 6 px border as their padding, no cursor blink, the slots past 15
set as the page starts; the RENDERING through a fontconfig file in a home of the page's folder,
which alacritty follows and kitty only for the hinting: its glyphs are greyscale whatever is set;
kitty takes no place, so its window is moved there, and its window may be a pixel or two larger
than its cells, at the right and bottom), or mlterm (its own cairo drawing and cell layout: the font for
every character set in the aafont file of a home in the page's folder, a face of another weight by
its family and weight, the size in pixels, the ground and default text colour on its command line,
every palette slot set by escapes as the page starts, the RENDERING through the home's fontconfig
file, UTF-8 whatever the locale, the bench's border, no scrollbar, bell or cursor blink), or mousepad (a GUI
text editor, not a terminal: the page's text as a file of the rows a terminal shows, each line cut
every COLUMNS characters (a pager's rows as less shows them), without wrapping, no colours or
attributes; the font at the style's size in points at 96 dpi, the page's ground and default text
colour as its colour scheme, line numbers in a gutter of another ground or none, a menu, tool and
status bar or none, drawn from the style, set through a GSettings keyfile in a home of the page's
folder, the rendering through GTK's settings and the home's fontconfig file; the cells found right
of the gutter in the rectangle of the page's ground, GtkSourceView's 2 px margin into it, their
width and height as the periods of the ink across the columns and rows; no panes, attributes or
cell grounds), or qterminal (QTermWidget, its glyphs drawn through Qt's text rendering: the font in points at
96 dpi (a face of another weight by its family and weight), no menu, tab or scroll bar and no margin, in the
qterminal.ini of a home in the page's folder, the ground, default text colour and 16 colours as a colour scheme
there, the RENDERING through the home's fontconfig file; it takes no palette slots by escapes, so the page's
colours are sent as 24-bit ones (which also keeps bold text of slots 0-7 from its bright forms); no size or
title on its command line: the title by an escape, and the window sized to the smallest that holds the page's
columns and rows as the program in it reports them (stty size) before the page is shown; the cells from the
window's top left, a pixel of the last row or column now and then cut; not with -mux or -vim, a bitmap font or
one fontconfig does not call monospaced), or pterm (a terminal that lays out and draws its cells itself through pango
and cairo: the font by its family and weight at the size in pixels, the ground and default text colour on its
command line, UTF-8, bold text in the bold face, the bench's border, no scrollbar, bell or cursor blink as X
resources (-xrm); the RENDERING through GTK's settings and the home's fontconfig file; it takes no palette slots by
escapes, so the page's colours are sent as 24-bit ones; its cells rounded up from pango's metrics, taller or wider
than other programs' at some sizes (TALLER_CELLS, WIDER_CELLS); a font's ligatures drawn as pango shapes them; not
a bitmap font, one fontconfig does not call monospaced, or League Mono's wide and narrow faces, which it cannot
load by their names). -b3 also draws
the syntaxes of BLOCKS3
(terminal_pages.ThirdBlocks): heredocs typed at the prompt, YAML flow mappings, `=>` hashes (PHP,
Ruby, Perl), fish `set -gx` and csh `setenv`, `name value` directives (redis.conf, nginx
fastcgi_param, Apache SetEnv), Java `-Dname=value` properties, form-encoded `curl -d` bodies and
SQL result tables. -b4 also draws the syntaxes of BLOCKS4 (terminal_pages.FourthBlocks): variables
set for one command (`NAME=value cmd`, `env`, `sudo`) and in a crontab, Windows `set`/`setx`, platform
CLIs setting variables (`heroku config:set`, `fly secrets set`, `netlify env:set`, `dotnet
user-secrets set`, `firebase functions:config:set`, `gcloud run deploy --set-env-vars`, `kubectl set
env`; `gh variable set` with harmless values), `git config --global` (tokens, extra headers, a mail
password, the user's address), variables set from source code (`os.environ[...]`, `process.env`,
`os.Setenv`, `ENV[]`, `putenv`, `set_var`, `System.setProperty`; in a file or a REPL), credentials as
call arguments (keywords, a tuple after a user, setters, builders), secret stores' listings (`vault kv
get`, `heroku config`, `op item get`, a box-drawn table), logfmt and Ansible inventory lines of
`key=value` pairs, database and cache shells (redis `AUTH`/`CONFIG SET requirepass`, mongosh
`db.createUser`/`db.auth`, MySQL `SET PASSWORD`) and a PGP private key block in ASCII armour beside
a public SSH key (harmless). -cg draws text on grounds of its own cells (terminal_pages.draw_cell_grounds;
not on split pages): grep/ripgrep match highlights on a name, a value or a word, reverse video as
less's search highlight, selected runs of lines, a diff's red and green rows, status bar rows and
prompts of powerline-style segments, in the 16 ANSI grounds (SGR 40-47, 100-107) and drawn ones in
the 256-colour palette (SGR 48;5), on secrets, contact items and harmless text alike, the ink kept
where it stands out from the ground and made black, white or a drawn colour where not; the cells'
grounds are recorded as the attributes' are, and rows across the row (none under -less, where no
erase draws them). -b5 also draws the syntaxes of BLOCKS5 (terminal_pages.FifthBlocks): `curl -v`
request and response dumps (Basic credentials, Set-Cookie), a Kubernetes Secret's `stringData:`
beside `secretKeyRef` references, nginx `proxy_set_header` and Apache `RequestHeader set`, Go struct
literals, PHP `$config[...]` arrays and `$CFG->` properties, WireGuard configurations (a public key
beside the private ones, harmless), Wi-Fi passphrases (wpa_supplicant, nmcli), mail clients' files
(msmtp, mutt, fetchmail), LDAP bind passwords and Docker's `auths` file. -b6 also draws the syntaxes of
BLOCKS6 (terminal_pages.SixthBlocks): macOS property lists (a `<key>` and its `<string>` on the next
line, `defaults read`), the Windows registry (`reg query` columns, .reg files), C headers (`#define`,
`static const char`), make variables (`?=`, `:=`, `override`, on make's command line), Nix attribute
paths, Erlang terms and Elixir keyword lists, EDN maps of `:keywords`, YAML block scalars (the value
on the line below its name), JSON escaped inside a JSON string (a secret store's `SecretString`) and
passphrases as tools take them (openssl `pass:`, keytool `-storepass`, `zip -P`, `7z -p`, `gpg
--passphrase`), beside harmless `env:`/`file:` references, digests, versions and paths. -b7 also draws the
syntaxes of BLOCKS7 (terminal_pages.SeventhBlocks): `docker inspect`'s `"Env": ["NAME=value", …]` (a row
each or one JSON line), a Kubernetes secret's base64 fields from `kubectl get secret -o jsonpath` (alone,
in a `{.data}` map or decoded) beside `kubectl describe`'s sizes, the `repr()` of settings objects
(Python dataclasses and `Namespace`, pydantic's masked `SecretStr`, Ruby structs), Lua tables and
Neovim's `vim.g`, HCL variables marked `sensitive = true` (the default rows below the name) and
`terraform output -json`, SQL `INSERT` rows of addresses, phones and tokens, `git log` and `git
shortlog` authors' addresses, LDIF records (`mail:`, `telephoneNumber:`, `userPassword::`), `/etc/hosts`
and `ip addr`/`ip route` rows (addresses beside words) and PowerShell's `Env:` drive listed. -hl colours
the tokens of three quarters of the blocks' lines as syntax highlighters do (bat, `jq -C`, `git diff
--color`, an editor; terminal_pages.draw_hilite; not on split pages or in an editor): names, strings,
numbers, punctuation and words each in a colour of a theme drawn for the page, from the 16 ANSI colours,
the 256-colour cube (SGR 38;5, slots the page leaves unset, as the terminal's own palette has them) or
24-bit colours (SGR 38;2), one form for the theme or one per class, a share of them (punctuation and names
most) at 1.6-2.5:1 with the ground as real themes draw them; a secret's value takes its class's colour as
one piece and its name may take another; the theme is recorded with the page and each secret's record
says in what class, form and colour its value and its name were drawn (`hilite`). -mux (with -split or
-split3) has tmux draw the panes in the terminal (terminal_pages.make_split_page(..., mux=True); tmux 3.x
run with a configuration of the page's folder on a server of its own): each pane's program prints its
page, tmux's own `│` borders between the panes (in the divider's colour drawn for the page), its status
line on the terminal's last row (the status parts the split page draws, black on green); one pane's
page taller than the pane, so tmux scrolls it and its last rows show (the items scrolled off or cut by
the pane's top are left out of the truth). The panes are recorded as the split pages' are. -vim shows the page
as a file in vim (Debian's, run in the style's terminal as a terminal of type xterm-256color; not in an editor,
split or with attributes, pager, cell grounds or highlighting): syntax colours on, of a filetype the page's
first block suggests (VIM_FILETYPES), the default colour scheme for a dark or light ground, line numbers in a
gutter of 4 columns or none, the status line in reverse video or none, the ruler or none and 0-3 `~` rows below
the file, drawn from the style (vim_settings); the text laid out narrower by the gutter and wrapped as vim wraps
it, and every harmless item and secret recorded in the colours vim draws it in, read from vim itself (each
character's syntax group and its colours, vim_colours); the gutter, `~` rows, status and command lines are
harmless items of their own. -b8 also draws
the syntaxes of BLOCKS8 (terminal_pages.EighthBlocks): `~/.git-credentials` rows and `git credential fill`'s
answer, tokens cloud CLIs print (`gcloud auth print-access-token` alone on its row, `az account
get-access-token` and `aws sts get-session-token` JSON) beside `aws configure list`'s masked keys, CIFS
mount options (`/etc/fstab`, `mount -o username=…,password=…`, a credentials file), variables listed on one
row (supervisord's `environment=`, `systemctl show -p Environment`), records whose name is a field's value
(Postman environments' `"key"`/`"value"`, `aws ssm get-parameter`, `consul kv get -recurse`), a failing
test's locals (`pytest -l`, rich's boxed locals), REST client `.http` variables and HTTPie's `Name:value`
and `name=value` items, Kotlin, Swift, Dart and Scala constants and C# object initialisers, and contacts in
vCards, `getent passwd` GECOS fields and TSV rows, their phones as their country writes them at home (25
countries, no country code). -b9 also draws the syntaxes of BLOCKS9 (terminal_pages.NinthBlocks): `git diff`,
`git show` and `git log -p` hunks (a value changed on its `-` and `+` rows under the `@@` header, the rows red
and green where the block has colour, commit hashes and `index` digests beside them), `grep -rn` and `rg -n`
matches (`path:line:text` in grep's colours, harmless rows holding the word too), log rows behind timestamps
and levels (ISO, journalctl's `host app[pid]:`, `docker compose logs`' `web-1  |`), `.htpasswd` rows (the
`$apr1$`, bcrypt or `{SHA}` hash is the secret) beside `htpasswd -b`'s password and nginx's
`auth_basic_user_file`, `wp-config.php`'s `define()`s and salts, REPL outputs (IPython's `Out[n]:` below
`In [n]:`, irb's `=>`, node), platforms' variable listings (`dokku config:show`, `netlify env:list --plain`,
`railway variables --kv`) beside `fly secrets list`'s digests and `gh secret list`, shell history (`history`
with or without times, zsh's extended history) and process listings (`ps aux`, `/proc/PID/cmdline`). -b10 also
draws the syntaxes of BLOCKS10 (terminal_pages.TenthBlocks): s3cmd's `.s3cfg`, `rclone.conf` remotes (keys, an
obscured `pass`, a drive's `token = {…}` of JSON), `.wgetrc` and `.curlrc` (`user = "name:pass"`), `.gitlab-ci.yml`
`variables:` (plain and `value:`/`description:`, beside `$CI_…` references), passwords as positional arguments
(`rabbitmqctl add_user`, `mc alias set`, `smbclient -U user%pass`, `mosquitto_pub -P`, `az login -p`, `vault
login`), `NuGet.Config` credentials (`<add key="ClearTextPassword" value="…"/>`) and `dotnet nuget add source -p`,
Composer's `auth.json` (tokens under a host's name) and `composer config`, `.yarnrc.yml`'s `npmAuthToken`, `sops
-d` output, an age key file beside its public key and `.sops.yaml`, and JDBC URLs (`?user=…&password=…`, SQL
Server's `;password=…;`, Oracle's `user/pass@`), each beside harmless rows of its syntax. -b11 also draws the
syntaxes of BLOCKS11 (terminal_pages.EleventhBlocks): `docker build --build-arg NAME=…` beside arguments passed from
the environment, the value again in `docker history --no-trunc`'s `RUN |N NAME=…` row, a Dockerfile's `ARG NAME=…`
default beside `ARG NAME` and BuildKit's secret mounts, `echo … | docker secret create` beside the secret's ID; SQL
clients' logins (`sqlcmd -P`, `bcp -P`, `sqlplus user/pass@//host`, `db2 connect … using`, `isql DSN user pass`,
`cqlsh -p`, `influx -password` and `--token`) beside `sqlcmd -E` and `sqlplus / as sysdba`; broker and cache URLs
with a password (`amqp://`, `amqps://`, `rediss://:pass@`, `mongodb://` of several hosts, `nats://`, percent-encoded
signs) and a Kafka JAAS `password="…"` beside URLs without one, `${VAR}` and `env:` references; a kubeconfig
(`client-key-data`, a `token`, a `password`, an OIDC provider's `id-token` and `client-secret`) beside its public
`certificate-authority-data` and `client-certificate-data` (harmless: certificates are public), `server:`, an `exec`
plugin and `kubectl config view`'s `DATA+OMITTED`/`REDACTED`; presigned URLs (S3's access key ID in
`X-Amz-Credential` and its `X-Amz-Signature`, Azure SAS `sig=`, GCS `x-goog-signature` and an HMAC key's access ID)
beside the objects' plain URLs; password managers' output (`pass show`, `op read`, `bw get password`, `secret-tool`,
`keepassxc-cli show -s`, `gopass show -o`: a password alone on its row or under its label) beside user names and
`Password: PROTECTED`; `ansible-vault view`'s `vault_…: …` beside `{{ vault_… }}` references and the vault's hex
ciphertext (harmless: encrypted); INI files with `;` comments (php.ini's `mysqli.default_pw`, odbc.ini's `Password`,
a password commented out, a comment after the value); `.properties` values continued with `\\` (each row's piece a
secret), `:` and blank separators; systemd's `SetCredential=` and `systemd-creds` beside `LoadCredential=` paths; and
`gh auth status --show-token`, `gh auth token`, `glab auth status -t` and `heroku auth:token` beside the masked token.
-b12 also draws the syntaxes of BLOCKS12 (terminal_pages.TwelfthBlocks): file transfer clients' passwords (`wget
--password=`/`--http-password=`/`--ftp-password=`, `lftp -u user,pass`, `ncftpput -p`, `RSYNC_PASSWORD=… rsync` and
rsyncd's `user:pass` secrets file) beside `--ask-password`, `$VAR` and `--password-file=`; backup tools' passphrases
(restic's `RESTIC_PASSWORD=` beside `RESTIC_REPOSITORY`, `_FILE` and `_COMMAND`; `BORG_PASSPHRASE` beside
`BORG_PASSCOMMAND` and `BORG_REPO`; duplicity's `PASSPHRASE=`; `kopia … --password=`); Wi-Fi and 802.1X secrets
(`nmcli … wifi-sec.psk …`, `nmcli -s -g …psk` printing the passphrase alone, `--show-secrets` rows beside
`psk-flags`, a `.nmconnection` keyfile's `psk=`/`password=`, iwd's `Passphrase=` and hex `PreSharedKey=`, hostapd's
`wpa_passphrase=`); OpenVPN profiles (an inline `<key>` and `<tls-auth>`/`<tls-crypt>` static key rows, each row a
secret, `head` of a `ta.key`, the `auth-user-pass` file's password row) beside their public `<ca>`/`<cert>`;
PowerShell and cmd credentials (`ConvertTo-SecureString '…' -AsPlainText` in a `PSCredential`, `New-LocalUser
-Password (…)`, `Set-ADAccountPassword`, `Invoke-Sqlcmd -Password`, `net user NAME PASS /add`, `net use … PASS
/user:`, `cmdkey /pass:`) beside `Get-Credential`, `Read-Host -AsSecureString`, `$env:` values and `Import-Clixml`;
remote consoles (`xfreerdp /p:`, `rdesktop -p`, `ipmitool -P`, `x11vnc -passwd`, `vncpasswd -f`) beside
`/from-stdin`, `-E`, `-f` and `-rfbauth`; network devices' shared secrets (FreeRADIUS `secret =`, snmpd's
communities and `createUser … SHA "…" AES "…"`, `snmpwalk -c`/`-A`/`-X`, PPP's `chap-secrets`) beside the `public`
community and `$ENV{…}`; CI pipelines' literal secrets (Jenkinsfile `environment {}`, Travis `env: global:`, Azure
Pipelines' `value:` under `- name:`, a Bitbucket pipe's `variables:`, CircleCI `environment:`, Drone `settings:`)
beside `credentials('…')`, `$(var)`, `$VAR`, `from_secret:` and Travis's encrypted `secure:` (harmless); package
registries' tokens (cargo's `credentials.toml`, `~/.gem/credentials`, `twine -p`, `poetry config`, `helm repo add
--password`, gradle.properties' signing and repository passwords) beside sparse index URLs, `credential-provider`,
key IDs and keyring paths; container registries' logins (`podman`/`buildah`/`oras`/`crane`/`helm registry` with
`-p`, `skopeo --creds user:pass`, `kubectl create secret docker-registry --docker-password=` with the e-mail, a
contact) beside `--password-stdin`, `--creds "$USER:$TOKEN"` and `--authfile`; and password changes (`chpasswd`,
`passwd` and `smbpasswd` fed the password twice, `kinit` fed one, `ldappasswd -w … -s …`, `mysqladmin password`,
`openssl passwd -6` and the crypt hash it prints, a secret too) beside `chpasswd -e`, keytabs, `klist` and `chage`.
-b13 also draws the syntaxes of BLOCKS13 (terminal_pages.ThirteenthBlocks): web frameworks' keys (Django's `SECRET_KEY
= '…'`, now and then `django-insecure-…`, Flask's `secret_key` in `grep -rn` rows, Laravel's `APP_KEY=base64:…` and
`php artisan key:generate --show`, Rails' `credentials:show` with `secret_key_base`) beside `env()`/`os.environ`
references, `DEBUG`, `APP_URL` and an ERB lookup; SMTP sessions typed into `openssl s_client -starttls smtp` (`AUTH
PLAIN` and the base64 of user and password; `AUTH LOGIN`'s password row in base64, the user's row and the server's
`334 VXNlcm5hbWU6`/`334 UGFzc3dvcmQ6` prompts harmless), `printf '\0user\0pass' | base64` and `swaks
--auth-password`; WireGuard's live state (`wg show … dump`: the private key first on the interface's row and a
peer's preshared key second, public keys, endpoints and counters harmless; `wg show … private-key`) beside `wg show`'s
`(hidden)` and `wg pubkey`; `.htdigest` rows and `/etc/shadow` hashes (yescrypt, SHA-512, bcrypt) beside locked
accounts (`*`, `!`, `!!`); TOTP seeds (`oathtool --totp -b`, `~/.google_authenticator` with its scratch codes, a
`zbarimg` reading of an `otpauth://` URI's `secret=`) beside the codes and options; cloud CLIs' files (named
`~/.aws/credentials` profiles with `aws_session_token`, doctl's `access-token:`, hcloud's `cli.toml`, linode-cli's
`token =`, OCI's `pass_phrase=`) beside `~/.aws/config`'s role ARNs, `credential_process` and SSO URLs and OCI's
OCIDs, fingerprint and key file; tunnel and login tokens (`ngrok config add-authtoken`, `ngrok.yml`, `tailscale up
--authkey=tskey-auth-…`, `cloudflared tunnel run --token`, `PULUMI_ACCESS_TOKEN=pul-…`, `npm token create`'s box
table) beside `--authkey=file:…`, `$TS_AUTHKEY` and tunnel UUIDs; vendors' SDK calls in `grep -rn` rows (Stripe,
Twilio's auth token beside its account SID, SendGrid, Mailgun, Slack, OpenAI) beside Stripe's publishable
`pk_live_…` key (public by design, harmless), `os.environ[…]`, `process.env` and placeholders; database clients'
files (`~/.pg_service.conf`, `cqlshrc`, dbt's `profiles.yml`) beside `mysql_config_editor print`'s `*****` and
`env_var()`; and development servers' tokens (`jupyter server list`, a Jupyter start-up log's `?token=`, code-server's
`password:`) beside `auth: none` and bind addresses.
-b14 also draws the syntaxes of BLOCKS14 (terminal_pages.FourteenthBlocks): Consul and Nomad ACL tokens (`consul acl
token create`'s `SecretID` beside its `AccessorID` and policy IDs, UUIDs of the same shape; `nomad acl bootstrap`'s
`Secret ID = …`; `X-Consul-Token:` headers and `CONSUL_HTTP_TOKEN`/`NOMAD_TOKEN` exports) beside the header from
`$CONSUL_HTTP_TOKEN`, `_FILE` paths and addresses; Vault's output (`vault operator init`'s unseal keys and root
token, `vault login`'s `token` row beside `token_accessor` and policies, `vault token create -field=token`); Terraform
state (a `terraform.tfstate` instance's `"password"` beside `"sensitive_attributes"` naming `"password"`, `terraform
state show`'s `(sensitive value)`, `terraform output -raw`, `TF_VAR_…` exports beside harmless ones); Azure
service principals (`az ad sp create-for-rbac` JSON's `"password"` beside `appId` and `tenant`, `ARM_CLIENT_SECRET`
beside the other `ARM_` variables, a storage connection string's `AccountKey=` beside `UseDevelopmentStorage=true`);
archive, key and PDF passwords (`unzip -P`, `ssh-keygen -N` and `-p -P … -N …`, `openssl enc -k`, `qpdf
--password=` and `--encrypt USER OWNER`, `pdftk … user_pw`) beside `-N ''` and `-pass env:`/`file:`/`stdin`;
database shells (`clickhouse-client --password`, `etcdctl --user root:…`, `cypher-shell -p`, `NEO4J_AUTH=neo4j/…`,
`cqlsh -p`, `mongodb+srv://user:pass@`) beside `--ask-password`, `NEO4J_AUTH=none` and URLs without one; `expect`
scripts (`send "…\r"`, `set password "…"`) beside `send "$password\r"`, `send "$env(…)\r"` and `send "yes\r"`;
monitoring agents' keys (Datadog's `api_key:` and `DD_API_KEY`, New Relic's `license_key:`, Grafana's `glsa_…`
token and `GF_SECURITY_ADMIN_PASSWORD`, Elasticsearch's `New value:` and `curl -u elastic:…`) beside `ENC[…]`, ERB,
`__FILE` variables and a `curl -u elastic` that asks; a container's env (`- name:` with `value:` on the next row
beside `valueFrom: secretKeyRef:`, `kubectl describe pod`'s `Environment:` beside `<set to the key …>`); and Helm
values (`--set auth.password=…` with more keys after commas, `helm get values`) beside `existingSecret`,
`--set-file` and `$(cat …)`.
-b15 also draws the syntaxes of BLOCKS15 (terminal_pages.FifteenthBlocks): Maven's `~/.m2/settings.xml` servers
(`<password>`, `<passphrase>`) beside `${env.…}` ones and `<username>`, and `mvn deploy -Drepo.password=` beside
`-Dgpg.passphrase=${env.…}`; mail relays' files (Postfix's `sasl_passwd` row `[relay]:587 user:password` beside
`postconf`'s rows, mbsync's `Pass` beside `PassCmd`, offlineimap's `remotepass` beside `remotepasseval`, a Dovecot
passwd-file's `{PLAIN}` password beside a locked `{SHA512-CRYPT}*` user); IRC clients (irssi's `/network add
-sasl_password`, WeeChat's `/secure set` beside `sasl_password "${sec.data.…}"`, NickServ `IDENTIFY` beside `INFO`,
ZNC's `/quote PASS user/network:password` beside `znc.conf` rows); DNS and ACME credentials (certbot's
`cloudflare.ini` token, acme.sh's `CF_Token` beside `CF_Account_ID`/`CF_Zone_ID` hex IDs, `ddclient.conf`'s
`password=` beside `login=`, a DuckDNS URL's `token=` beside one from `$DUCKDNS_TOKEN`); OpenStack's `clouds.yaml`
(`password:` or `application_credential_secret:` beside `application_credential_id` and names) and openrc's `export
OS_PASSWORD=` beside `export OS_PASSWORD=$OS_PASSWORD_INPUT`; hypervisors (`GOVC_URL=https://user:pass@…/sdk`,
`GOVC_PASSWORD=`, Proxmox's `PVEAPIToken=user@realm!id=UUID`, libvirt's VNC `passwd='…'` beside a SPICE display
without one, QEMU's `-object secret,…,data=` beside `file=`); blockchain nodes (`bitcoin.conf`'s `rpcpassword=`
beside `rpcuser=`, a deployer's `.env` `PRIVATE_KEY=0x…` of 64 hex, `MNEMONIC="…"` of twelve words and an Infura
URL's key beside contract addresses of 40 hex and a deploy log's transaction hash of 64 hex); stream keys (Icecast's
`<source-password>`/`<admin-password>` beside `<admin-user>`, YouTube's and Twitch's RTMP URLs' keys in `ffmpeg …
-f flv` beside `rtmp://localhost/live/test`, OBS's `service.json` `"key"`); FTP servers' virtual users (a vsftpd
logins file of a name row, then its password row, beside `db_load`; `pure-pw useradd` and `ftpasswd --stdin` fed a
password by `echo`/`printf` beside `pure-pw` asking and `pure-pw show`'s rows); and Jenkins (`credentials.xml`'s
`<password>{AQAAAB…}</password>` beside `<id>`, `<description>`, `<username>`; `jenkins-cli -auth user:11…` beside
`-auth @file`; `JENKINS_API_TOKEN=` beside `JENKINS_URL` and `JENKINS_USER_ID`).
Fonts: dejavu, liberation, hack, noto (Noto Mono), inconsolata, jetbrains
(JetBrains Mono), fira (Fira Code), go (Go Mono), anonymous (Anonymous Pro),
notosans (Noto Sans Mono), hermit (Hermit), mononoki, terminus (Terminus, a bitmap
font: 12-32 px in even steps, 28 and 32), nimbus (Nimbus Mono PS). WEIGHT is a
face of another weight than regular where fontconfig has one: light, medium,
semibold or extrabold for JetBrains Mono, light, medium or semibold for Fira
Code, light for Hermit, bold for the core fonts (bold rows take the terminal's bolder face). More
fonts (the fonts2 axis): cousine (Cousine), freemono (FreeMono), ibm3270 (IBM 3270), agave (Agave),
fantasque (Fantasque Sans Mono), league (League Mono), monoid (Monoid), courierprime (Courier
Prime). More fonts (the fonts3 axis): monofur (monofur), oxygen (Oxygen Mono), mplus (M PLUS 1 Code),
tlwg (Tlwg Mono), ocra (OCRA), lmmono (Latin Modern Mono), ricty (Ricty Diminished; it and Latin Modern
Mono are monospaced in their Latin letters though fontconfig does not call them so, and kitty and
alacritty would replace them). More fonts (the fonts4 axis): d2coding (D2Coding), tlwgtype (Tlwg Typewriter),
cmutt (CMU Typewriter Text), leaguewide (League Mono Wide), mplus60 (M PLUS Code Latin 60), leaguenarrow (League
Mono Narrow), ibm3270c (IBM 3270 Condensed), anonminus (Anonymous Pro Minus, without Anonymous Pro's bitmaps
at small sizes); kitty and alacritty would replace the first two. More fonts (the fonts5 axis): mplus50 (M PLUS
Code Latin 50, half an em wide), monoidtight (Monoid Tight), monoidhalfloose (Monoid HalfLoose), b612 (B612 Mono,
monospaced though fontconfig does not call it so; kitty and alacritty would replace it). Core fonts: fixed6x13,
fixed7x14, fixed8x13, fixed9x15, fixed9x18 and fixed10x20, the X server's misc-fixed bitmap fonts, drawn by
xterm with -fn/-fb (no Xft, so no RENDERING; SIZE is the font's height; all but 10x20 have a bold face,
-wbold). -attr draws text attributes (terminal_pages.draw_attributes; not on split pages): about a sixth of
the rows faint (SGR 2), italic (3), underlined (4) or inverse (7, like a selected row) as a whole, and about
a third of the values of the other rows (secrets' and harmless ones alike) faint, italic, underlined (URLs and
addresses more often), inverse, or on a ground of their own (a span drawn at 2.5:1 or more from
its text). The bench measures such pieces against the ink and ground they are drawn in (faint
as halfway to the ground, inverse swapped). -less shows the page as a file in `less -N -R`
(terminal_pages.pager_view; not on split pages): the line's number in a gutter of 8 columns
on each of its rows, the text wrapped that much narrower, less's prompt "page.txt (END)" in
inverse on the last row, and no rows of their own ground (less passes no erase); a wrapped row's
gutter, which terminals draw differently, is not measured. A fifth
of a wide page's blocks are bold. Grounds: dark (#1e1e1e) and light
(#ffffff), navy (#002b36) and cream (#fdf6e3) with xterm's palette; soldark
(#002b36) and sollight (#fdf6e3) with the solarized palette; grey (#6e6e6e)
and plum (#300a24) with the tango palette; popular colour schemes (the themes axis): dracula, gruvdark,
gruvlight, nord, onedark, onelight, monokai, tomorrownight, tomorrowlight, mocha, latte, tokyonight and
papercolor, each with its ground, default text colour and 16 colours (terminal_pages.PALETTES), dark and
light, with the low-contrast pairs they have; more schemes (the themes2 axis): zenburn, rosepine, rosedawn,
everforest, kanagawa, ghlight, icebergdark, iceberglight and campbell; drawndark, drawnmid, drawnlight
and drawn (any of the three): a ground of any hue drawn from the seed and
the style, with a default text colour drawn at 3:1 or more. The larger the
size, the fewer rows (blocks) fit on the page. A page drawn taller than its program draws its
cells (TALLER_CELLS: kitty's and alacritty's own line heights) fit on the
screen is drawn again in as many rows as fit.

A style the earlier bench knew (a classic font, a named ground, no width,
xterm) makes the classic page of terminal_pages.make_page, so earlier runs
can be repeated. Any other style makes a wide page (make_wide_page): names,
values, phones and look-alikes of the wider vocabularies, more syntaxes
(PowerShell, source code, AWS credentials, `docker run -e`, cookies,
Terraform, GitHub Actions, YAML lists, JS objects, more connection strings,
command lines and headers), colours drawn per page, block, row and value
(any hue, contrast with the ground from 2.5:1 up, in the palette's slots
16-255), COLUMNS columns (default 80) and a row count drawn up to what fits.
--draw-styles N adds N such styles drawn from --style-seed. --draw-axes
names the axes added since, each drawn from a Random of its own so that a
style seed drawn without them gives the styles it gave before: vte (a
quarter of the styles in VTE, as many columns as fit beside its chrome),
st (another quarter in st), weight (Nimbus Mono PS as one font more, a fifth
of the rest in JetBrains Mono, Fira Code or Hermit, and three fifths of the
styles in those in a face of another weight), core (a fifth of the styles in xterm with a core
bitmap font, a quarter of those bold), attr (half of the styles but split ones draw text attributes: -attr)
fonts2 (a third of the styles in one of the fonts of the fonts2 axis, regular face), view (a
fifth of the styles but split ones in less -N: -less), panes (a fifth of the styles of 75
columns or more not split in two split in three panes, without text attributes or pager: -split3),
programs2 (a quarter of the styles in kitty or alacritty, those in a core font excepted), big (a
sixth of the styles at 33-44 px, as on a screen scaled 150-200 %, those in a core or bitmap font
excepted: as many of their columns as fit, 60 or more where 60 fit, and fewer rows; a page too
short for its private key block leaves it out), blocks3 (half of the styles also draw the
syntaxes of BLOCKS3: -b3), blocks4 (half of the styles also draw the syntaxes of BLOCKS4: -b4), fonts3
(a quarter of the styles in one of the fonts of the fonts3 axis, regular face; not in kitty or
alacritty when fontconfig does not call the font monospaced), programs3 (a fifth of the styles
not in a core font in mlterm), cellgrounds (half of the styles but split ones draw text on cell
grounds: -cg), blocks5 (half of the styles also draw the syntaxes of BLOCKS5: -b5), editors (a
sixth of the styles not in a core font in mousepad, as many columns as fit beside its gutter, not
split and without text attributes or cell grounds), blocks6 (half of the styles also draw the
syntaxes of BLOCKS6: -b6), blocks7 (half of the styles also draw the syntaxes of BLOCKS7: -b7), hilite (a
quarter of the styles but split ones and those in an editor colour tokens as highlighters do: -hl) and mux (a
fifth of the styles not in an editor and of 62 columns or more show their page in tmux: split in two or
three panes as drawn before, or in three where none was, without attributes, pager, cell grounds or
highlighting: -mux), blocks8 (half of the styles also draw the syntaxes of BLOCKS8: -b8) and vim (a fifth of
the styles not in a GUI editor show the page's file in vim in their terminal, not split and without attributes,
pager, cell grounds or highlighting: -vim) and themes (a quarter of the styles on a popular colour scheme's
ground, default text colour and 16 colours in place of the drawn or named ground: THEMES) blocks9 (half of
the styles also draw the syntaxes of BLOCKS9: -b9) and fonts4 (a fifth of the styles not in a core font in one
of the fonts of the fonts4 axis, regular face, at the size drawn; not split where too few columns would fit),
blocks10 (half of the styles also draw the syntaxes of BLOCKS10: -b10) and programs4 (a sixth of the styles not
in a core or bitmap font, a font fontconfig does not call monospaced, an editor, tmux or vim in qterminal, as many
columns as fit), blocks11 (half of the styles also draw the syntaxes of BLOCKS11: -b11), themes2 (a fifth of
the styles on one of the colour schemes of THEMES2 in place of the ground drawn before), blocks12 (half of the
styles also draw the syntaxes of BLOCKS12: -b12) and programs5 (a sixth of the styles not in a core or bitmap font,
a font fontconfig does not call monospaced, pterm cannot load or a GUI editor in pterm, as many columns as fit),
blocks13 (half of the styles also draw the syntaxes of BLOCKS13: -b13) and fonts5 (a fifth of the styles not in a
core font, pterm or qterminal in one of the fonts of the fonts5 axis, regular face, at the size drawn; not in kitty or
alacritty when fontconfig does not call it monospaced, nor split where too few columns would fit), blocks14
(half of the styles also draw the syntaxes of BLOCKS14: -b14) and spacing (half of the styles in xterm with an Xft
font draw rows 110-150 % as tall as the font's, xterm's scaleHeight: -lh110 … -lh150; half of those in urxvt put 1-6
pixels between rows and 0-2 between letters, its -lsp and -letsp: -lsp3, -lsp5-letsp2; as many columns and rows as
then fit), blocks15 (half of the styles also draw the syntaxes of BLOCKS15: -b15) and huge (a sixth of the styles not
in a core or bitmap font at 48-64 px, HUGE_SIZES, as a 4K screen scaled 250-300 % or a terminal zoomed in to share
it draws them: as many columns as then fit, 60 or more where 60 fit and never under 40, the style's program, chrome
and spacing counted, where 10 rows or more fit; no panes where too few columns fit for them; pages of about 8-19 rows).
A window whose frame reaches past the screen's right edge (a program's cells a pixel wider than the columns were
fitted for: urxvt rounds a glyph's advance up, so Nimbus Mono PS at 41 px takes 27 px cells, not 26) is moved left
until it fits; one that fits stays at WINDOW_AT; one wider than the screen is refused with an error naming its width
(urxvt's cells at hinting none are a pixel wider than xterm's at many sizes, so a style drawn with as many columns as
fit in xterm may take a few per cent more than the screen in urxvt).

Grab kinds (--kinds):
  window         the terminal's window alone (maim -i)
  frame          the window manager's frame around it (maim -i of the client's parent)
  border         a rectangle 1 px larger than the window on each side (maim -g)
  off-DX-DY      the window's rectangle moved DX, DY px right and down, cut from a
                 whole-screen maim grab
  cli-DX-DY      the same cut from a whole-screen `glimra-cli capture --out`
                 (the application's own X11 grab)
  desk           the whole screen from `glimra-cli capture --out`, with a second
                 xterm beside the page's (another page, font, size and ground) and an
                 image viewer (ffplay) beside that, the page's window focused again;
                 redacted whole, each terminal measured on its own
  app-drag-DX-DY the running Glimra: Ctrl+Alt+2 and a drag over the moved rectangle,
                 the picture taken from its history
  app-pick       the running Glimra: Ctrl+Alt+2, Space and a click on the xterm (window pick)
  control        the page's text without colours, in DejaVu Sans Mono on white at up to 16 px,
                 as many columns and rows (a window grab): what leaks there is a missing
                 rule, what leaks only on the styled grabs a reading lost (terminal_findings.py)

Per grab and terminal: the secrets, the contact items (e-mail addresses,
phones) and the IP addresses readable after redaction (and before it, on the
window, desk and control grabs) (a secret is readable when 8 of its characters in a
row read back, compared without white space and case, or 8 in a row with "_"
and "-" also left out of both, as recognition reads "_" as a space, or so with
O and 0, and l, 1, I and |, taken for one another, as a person reads such a
misreading; a phone
when 8 of its digits after the country code read back in a row on one line
of the reading), the harmless rows and pieces of rows (prompts, the URL after
a header, `origin`) of which an ink pixel changed (ink: a pixel 40 % of the
way, in colour, from the ground to the faintest colour drawn there; a row's own ink: not the ink of a glyph
of the row above or below that reaches into its cells, that is ink within a fifth of a cell's height of the
row's edge joined to ink beyond the edge and not, within that margin, to ink further into the row, so a cover
of the neighbour's glyphs is the neighbour's, and one that takes the row's own glyphs counts; so too across,
for the glyph of the cell before or after a piece drawn a pixel past its own cell), and the
wall and processor seconds `redact` took (--jobs redactions run at once,
which stretches the wall time on a busy machine; the processor time
stretches less). Each picture is read twice: as it is, and as its colour
distance from the terminal's ground (ink of any colour dark on white), so
a coloured secret the redactor misses is not missed by the bench.
IP addresses are a count of their own ("addresses"; a grab leaks when a
secret, contact item or address reads back): every dotted IPv4 address in a
harmless row or piece (`mysql -h 10.0.3.39`, `url=https://10.0.7.184/api`)
but the host's loopback 127.0.0.1 and 0.0.0.0 is an item the redactor must
cover, read like a secret; ink changed on its own cells (no margin, as a
secret's cells) is not harmless damage, ink changed on the rest of its row is.
The character grid is found in each grab by locating the aligned window
grab in it, so framed, bordered and moved grabs are measured too. A terminal
that draws glyphs past their cells (mlterm at 8 px) may redraw the overhang in
another order after an expose, so grabs taken after the application's own
(app-*, desk) are also looked for by the window as it was grabbed again then
(after-app.png, desk-window.png).

  scripts/test-env.sh python3 bench/redact-terminal-pages.py [build-dir] [--cli PATH] [--app PATH]
      [--seeds 1,2,...] [--styles dejavu-11-dark,...] [--kinds window,frame,...] [--jobs N]
      [--json FILE] [--keep DIR] [--from KEPT-DIR]

--from redacts again the grabs an earlier run kept (--keep) with this build,
so two builds are measured on the very same pixels (the seeds, styles and
kinds asked must be among those kept).
bench/terminal_rescore.py scores a kept run again from its readings (no
redacting or reading), so a run made before the check changed compares with
one made after it.

Needs an X display with a window manager (scripts/test-env.sh starts Xvfb and
openbox), xterm, maim, xdotool, xwininfo, ffmpeg (ffplay), tesseract,
python3-numpy (run it with /usr/bin/python3 where another python3 comes first),
rxvt-unicode for the -urxvt styles, xfce4-terminal for the -vte ones, stterm for -st, kitty and
alacritty for -kitty and -alacritty, and the fonts DejaVu Sans Mono, Liberation
Mono, Hack, Noto Mono, Inconsolata, JetBrains Mono, Fira Code, Go Mono,
Anonymous Pro, Noto Sans Mono, Hermit, mononoki, Terminus (fonts-terminus-otb) and Nimbus Mono PS
(fonts-urw-base35); for the newer axes xfonts-base (misc-fixed), fonts-croscore, fonts-freefont-ttf,
fonts-3270, fonts-agave, fonts-fantasque-sans, fonts-league-mono, fonts-monoid and fonts-courier-prime;
for the fonts3 axis fonts-monofur, fonts-oxygen, fonts-mplus, fonts-tlwg-mono, fonts-ocr-a, fonts-lmodern
and fonts-ricty-diminished; for the fonts4 axis fonts-naver-d2coding, fonts-tlwg-typewriter and fonts-cmu;
for the fonts5 axis fonts-b612, fonts-monoid-tight and fonts-monoid-halfloose (and fonts-mplus);
mlterm for -mlterm; mousepad for -mousepad; tmux for -mux; qterminal for -qterminal; pterm for -pterm.

bench/check-page-identity.py checks that the styles and pages drawn with an earlier revision's axes stay
as that revision drew them.
"""

import argparse
import concurrent.futures
import json
import os
import pwd
import random
import re
import resource
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_pages  # noqa: E402

DEFAULT_SEEDS = [110231, 120342, 130453, 140564]
FONTS = {"dejavu": "DejaVu Sans Mono", "liberation": "Liberation Mono", "hack": "Hack", "noto": "Noto Mono",
         "inconsolata": "Inconsolata", "jetbrains": "JetBrains Mono", "fira": "Fira Code", "go": "Go Mono",
         "anonymous": "Anonymous Pro", "notosans": "Noto Sans Mono", "hermit": "Hermit", "mononoki": "mononoki",
         "terminus": "Terminus", "nimbus": "Nimbus Mono PS"}
# Fonts of the fonts2 axis.
MORE_FONTS = {"cousine": "Cousine", "freemono": "FreeMono", "ibm3270": "IBM 3270", "agave": "Agave",
              "fantasque": "Fantasque Sans Mono", "league": "League Mono", "monoid": "Monoid",
              "courierprime": "Courier Prime"}
# Fonts of the fonts3 axis (Ricty Diminished and Latin Modern Mono are monospaced in their Latin
# letters, though fontconfig does not call them so).
THIRD_FONTS = {"monofur": "monofur", "oxygen": "Oxygen Mono", "mplus": "M PLUS 1 Code", "tlwg": "Tlwg Mono",
               "ocra": "OCRA", "lmmono": "Latin Modern Mono", "ricty": "Ricty Diminished"}
# Fonts of the fonts4 axis (Tlwg Typewriter is monospaced though fontconfig does not call it so; D2Coding
# calls itself dual-width for its Korean letters).
FOURTH_FONTS = {"d2coding": "D2Coding", "tlwgtype": "Tlwg Typewriter", "cmutt": "CMU Typewriter Text",
                "leaguewide": "League Mono Wide", "mplus60": "M PLUS Code Latin 60", "leaguenarrow": "League Mono Narrow",
                "ibm3270c": "IBM 3270 Condensed", "anonminus": "Anonymous Pro Minus"}
# Fonts of the fonts5 axis (B612 Mono is monospaced though fontconfig does not call it so: xterm spaces its
# cells by the widest glyph, a third wider than its letters).
FIFTH_FONTS = {"mplus50": "M PLUS Code Latin 50", "monoidtight": "Monoid Tight", "monoidhalfloose": "Monoid HalfLoose",
               "b612": "B612 Mono"}
# Those kitty and alacritty take for proportional ones and replace.
UNFLAGGED_MONO = ("Latin Modern Mono", "Ricty Diminished", "Tlwg Typewriter", "D2Coding", "B612 Mono")
# X core bitmap fonts (misc-fixed) xterm draws without Xft: width, height (the style's size) and its
# XLFD with the weight left open; the sizes are the font's own.
CORE_FONTS = {"fixed6x13": (6, 13, "-misc-fixed-%s-r-semicondensed--13-*-*-*-c-60-iso10646-1"),
              "fixed7x14": (7, 14, "-misc-fixed-%s-r-normal--14-*-*-*-c-70-iso10646-1"),
              "fixed8x13": (8, 13, "-misc-fixed-%s-r-normal--13-*-*-*-c-80-iso10646-1"),
              "fixed9x15": (9, 15, "-misc-fixed-%s-r-normal--15-*-*-*-c-90-iso10646-1"),
              "fixed9x18": (9, 18, "-misc-fixed-%s-r-normal--18-*-*-*-c-90-iso10646-1"),
              "fixed10x20": (10, 20, "-misc-fixed-%s-r-normal--20-*-*-*-c-100-iso10646-1")}
CORE_BOLD = ("fixed6x13", "fixed7x14", "fixed8x13", "fixed9x15", "fixed9x18")  # those with a bold face
FONTS.update(MORE_FONTS)
FONTS.update(THIRD_FONTS)
FONTS.update(FOURTH_FONTS)
FONTS.update(FIFTH_FONTS)
FONTS.update({key: key for key in CORE_FONTS})
CLASSIC_FONTS = ("dejavu", "liberation", "hack", "noto")
# The fonts the first drawn styles chose among (the later ones come with --draw-axes weight).
DRAWN_FONTS = [key for key in FONTS if key != "nimbus" and key not in MORE_FONTS and key not in CORE_FONTS
               and key not in THIRD_FONTS and key not in FOURTH_FONTS and key not in FIFTH_FONTS]
# Faces of other weights than regular and bold that fontconfig has, as fontconfig and pango name them.
WEIGHTS = {"JetBrains Mono": ("light", "medium", "semibold", "extrabold"),
           "Fira Code": ("light", "medium", "semibold"), "Hermit": ("light",)}
WEIGHT_NAMES = {"light": "Light", "medium": "Medium", "semibold": "SemiBold", "extrabold": "ExtraBold",
                "bold": "Bold"}
WEIGHTS.update({key: ("bold",) for key in CORE_BOLD})
# A cell's width and height per pixel size, a little over what xterm draws (for fitting the screen); for
# the fonts3 axis over what the widest of the programs draws (OCRA's cells are a third wider in st,
# VTE, kitty and mlterm than in xterm).
CELL_SHARE = {"DejaVu Sans Mono": (0.62, 1.25), "Liberation Mono": (0.62, 1.25), "Hack": (0.62, 1.35),
              "Noto Mono": (0.62, 1.4), "Inconsolata": (0.52, 1.15), "JetBrains Mono": (0.62, 1.4),
              "Fira Code": (0.63, 1.35), "Go Mono": (0.63, 1.3), "Anonymous Pro": (0.56, 1.2),
              "Noto Sans Mono": (0.67, 1.5), "Hermit": (0.68, 1.2), "mononoki": (0.62, 1.4),
              "Terminus": (0.56, 1.1), "Nimbus Mono PS": (0.64, 1.15),
              "Cousine": (0.62, 1.2), "FreeMono": (0.62, 1.05), "IBM 3270": (0.52, 1.05), "Agave": (0.52, 1.1),
              "Fantasque Sans Mono": (0.55, 1.1), "League Mono": (0.72, 1.15), "Monoid": (0.68, 1.4),
              "Courier Prime": (0.82, 1.4), "monofur": (0.55, 1.1), "Oxygen Mono": (0.68, 1.1),
              "M PLUS 1 Code": (0.55, 1.35), "Tlwg Mono": (0.68, 1.35), "OCRA": (0.76, 1.45),
              "Latin Modern Mono": (0.62, 1.45), "Ricty Diminished": (0.55, 1.15),
              "D2Coding": (0.58, 1.25), "Tlwg Typewriter": (0.66, 1.45), "CMU Typewriter Text": (0.58, 1.25),
              "League Mono Wide": (0.9, 1.2), "M PLUS Code Latin 60": (0.66, 1.4), "League Mono Narrow": (0.63, 1.2),
              "IBM 3270 Condensed": (0.52, 1.15), "Anonymous Pro Minus": (0.64, 1.2),
              "M PLUS Code Latin 50": (0.55, 1.4), "Monoid Tight": (0.62, 1.4), "Monoid HalfLoose": (0.74, 1.4),
              "B612 Mono": (0.9, 1.4)}
CELL_SHARE.update({key: (w / h, 1.0) for key, (w, h, _) in CORE_FONTS.items()})
# Cells a program draws taller than CELL_SHARE allows for, as a share of the pixel size (measured, rounded
# up), by program, font and weight: kitty and alacritty take a face's own line height (Hermit's light
# face's far taller than its regular's), and Nimbus Mono PS's line gap shows in most programs but xterm.
TALLER_CELLS = {("kitty", "Hermit", "light"): 1.39, ("kitty", "Nimbus Mono PS", None): 1.28,
                ("kitty", "Terminus", None): 1.39, ("alacritty", "Nimbus Mono PS", None): 1.19,
                ("urxvt", "Nimbus Mono PS", None): 1.19, ("mlterm", "Nimbus Mono PS", None): 1.25}
# pterm rounds its cells up from pango's metrics: taller at some sizes (measured at 9-37 px, rounded up) ...
TALLER_CELLS.update({("pterm", font, None): share for font, share in (
    ("Agave", 1.12), ("Courier Prime", 1.45), ("Cousine", 1.24), ("DejaVu Sans Mono", 1.34),
    ("Fantasque Sans Mono", 1.23), ("FreeMono", 1.12), ("IBM 3270", 1.12), ("Inconsolata", 1.17),
    ("JetBrains Mono", 1.45), ("Monoid", 1.45), ("Oxygen Mono", 1.12), ("monofur", 1.12))})
TALLER_CELLS.update({("pterm", "JetBrains Mono", weight): 1.45 for weight in WEIGHTS["JetBrains Mono"]})
# ... and wider than CELL_SHARE allows for (measured at 12-37 px, the sizes whose columns the screen limits).
WIDER_CELLS = {("pterm", "Inconsolata"): 0.53, ("pterm", "Anonymous Pro"): 0.59, ("pterm", "IBM 3270"): 0.56,
               ("pterm", "Agave"): 0.53, ("pterm", "League Mono"): 0.75}
# Faces pterm finds no font of their own name for (pango takes the words past the family for a style).
PTERM_UNLOADED = ("League Mono Wide", "League Mono Narrow")
# Terminus is a bitmap font: the sizes it has.
BITMAP_SIZES = {"Terminus": (12, 14, 16, 18, 20, 22, 24, 28, 32)}
# Font rendering as desktops set it (Xft: antialiasing, subpixel order, hinting), as fontconfig pattern
# elements: a greyscale, subpixel (rgb, bgr) or one-level (mono) rendering, and a hinting style.
RENDERINGS = {"gray": ":antialias=true:rgba=none", "rgb": ":antialias=true:rgba=rgb:lcdfilter=lcddefault",
              "bgr": ":antialias=true:rgba=bgr:lcdfilter=lcddefault", "mono": ":antialias=false"}
HINTINGS = {"none": ":hinting=false", "slight": ":hinting=true:hintstyle=hintslight",
            "full": ":hinting=true:hintstyle=hintfull"}
# ground, default text, the 16 ANSI colours
GROUNDS = {"dark": ((0x1e, 0x1e, 0x1e), (0xd4, 0xd4, 0xd4), "xterm"),
           "light": ((0xff, 0xff, 0xff), (0x1c, 0x1c, 0x20), "xterm"),
           "navy": ((0x00, 0x2b, 0x36), (0x93, 0xa1, 0xa1), "xterm"),
           "cream": ((0xfd, 0xf6, 0xe3), (0x58, 0x6e, 0x75), "xterm"),
           "soldark": ((0x00, 0x2b, 0x36), (0x83, 0x94, 0x96), "solarized"),
           "sollight": ((0xfd, 0xf6, 0xe3), (0x65, 0x7b, 0x83), "solarized"),
           "grey": ((0x6e, 0x6e, 0x6e), (0xf5, 0xf5, 0xf5), "tango"),
           "plum": ((0x30, 0x0a, 0x24), (0xee, 0xee, 0xec), "tango")}
# The named grounds the first drawn styles chose among.
NAMED_GROUNDS = tuple(GROUNDS)
# Popular colour schemes' ground and default text colour, their 16 colours in terminal_pages.PALETTES (the
# themes axis).
THEMES = {"dracula": ((0x28, 0x2a, 0x36), (0xf8, 0xf8, 0xf2)), "gruvdark": ((0x28, 0x28, 0x28), (0xeb, 0xdb, 0xb2)),
          "gruvlight": ((0xfb, 0xf1, 0xc7), (0x3c, 0x38, 0x36)), "nord": ((0x2e, 0x34, 0x40), (0xd8, 0xde, 0xe9)),
          "onedark": ((0x28, 0x2c, 0x34), (0xab, 0xb2, 0xbf)), "onelight": ((0xfa, 0xfa, 0xfa), (0x38, 0x3a, 0x42)),
          "monokai": ((0x27, 0x28, 0x22), (0xf8, 0xf8, 0xf2)),
          "tomorrownight": ((0x1d, 0x1f, 0x21), (0xc5, 0xc8, 0xc6)),
          "tomorrowlight": ((0xff, 0xff, 0xff), (0x4d, 0x4d, 0x4c)), "mocha": ((0x1e, 0x1e, 0x2e), (0xcd, 0xd6, 0xf4)),
          "latte": ((0xef, 0xf1, 0xf5), (0x4c, 0x4f, 0x69)), "tokyonight": ((0x1a, 0x1b, 0x26), (0xc0, 0xca, 0xf5)),
          "papercolor": ((0xee, 0xee, 0xee), (0x44, 0x44, 0x44))}
GROUNDS.update({name: (ground, fg, name) for name, (ground, fg) in THEMES.items()})
# More colour schemes (the themes2 axis): their ground and default text colour, their 16 colours in
# terminal_pages.PALETTES.
THEMES2 = {"zenburn": ((0x3f, 0x3f, 0x3f), (0xdc, 0xdc, 0xcc)), "rosepine": ((0x19, 0x17, 0x24), (0xe0, 0xde, 0xf4)),
           "rosedawn": ((0xfa, 0xf4, 0xed), (0x57, 0x52, 0x79)), "everforest": ((0x2d, 0x35, 0x3b), (0xd3, 0xc6, 0xaa)),
           "kanagawa": ((0x1f, 0x1f, 0x28), (0xdc, 0xd7, 0xba)), "ghlight": ((0xff, 0xff, 0xff), (0x24, 0x29, 0x2f)),
           "icebergdark": ((0x16, 0x18, 0x21), (0xc6, 0xc8, 0xd1)),
           "iceberglight": ((0xe8, 0xe9, 0xec), (0x33, 0x37, 0x4c)),
           "campbell": ((0x0c, 0x0c, 0x0c), (0xcc, 0xcc, 0xcc))}
GROUNDS.update({name: (ground, fg, name) for name, (ground, fg) in THEMES2.items()})
# Grounds drawn from the seed and the style (any hue): of the kind named, or of any kind ("drawn").
DRAWN_GROUNDS = {"drawn": None, "drawndark": "dark", "drawnmid": "mid", "drawnlight": "light"}
# Terminal programs past xterm, named by the style's last part.
PROGRAMS = ("urxvt", "vte", "st", "kitty", "alacritty", "mlterm", "mousepad", "qterminal", "pterm")
# GUI text editors that show the page's text as a file (the editors axis).
EDITORS = ("mousepad",)
# Those that draw their glyphs with their own rasteriser through OpenGL (the programs2 axis).
GL_PROGRAMS = ("kitty", "alacritty")
# Those that draw through Qt's text rendering (QTermWidget: the programs4 axis).
QT_PROGRAMS = ("qterminal",)
QT_MARGIN = 0  # QTermWidget's margin around its cells as the bench sets it, pixels
QT_RESIZE_SECONDS = 0.4  # for QTermWidget to give its program the cells of a new window size
# Those that take no palette slots by escapes: the page's colours go to them as 24-bit ones (truecolour_ansi).
TRUECOLOUR_PROGRAMS = QT_PROGRAMS + ("pterm",)
STYLE_PATTERN = re.compile(
    r"(?:(%s)-)?(\d+)-(%s)(?:-(\d+)c)?(?:-(%s)-h(%s))?(-split3?)?(?:-w(%s))?(?:-(%s))?(-attr)?(-less)?(-b3)?(-b4)?"
    r"(-cg)?(-b5)?(-b6)?(-b7)?(-hl)?(-mux)?(-b8)?(-vim)?(-b9)?(-b10)?(-b11)?(-b12)?(-b13)?(-b14)?"
    r"(?:-lh(\d{3}))?(?:-lsp(\d+)(?:-letsp(\d+))?)?(-b15)?" % (
        "|".join(sorted(FONTS, key=len, reverse=True)), "|".join(list(GROUNDS) + list(DRAWN_GROUNDS)),
        "|".join(RENDERINGS), "|".join(HINTINGS), "|".join(WEIGHT_NAMES), "|".join(PROGRAMS)))
TERMINAL_COLUMNS = (40, 200)
DEFAULT_STYLES = ["dejavu-11-dark", "liberation-13-light", "dejavu-14-light", "liberation-16-dark"]
# Usable screen height for the terminal's rows (the frame's title bar and the border taken off), pixels.
ROWS_HEIGHT = 1036
DEFAULT_KINDS = ["window", "frame", "border", "off-1-2", "off-3-1", "cli-2-3", "desk"]
BORDER = 6  # the terminal's inner border, pixels
ST_BORDER = 2  # st's border, built into it, pixels
VTE_PADDING = 1  # VTE's own padding around the cells, pixels
VTE_SCROLLBAR, VTE_MENUBAR = 16, 28  # at most, in the default GTK theme, pixels
# At most what an editor draws beside and above its text (the line numbers' gutter, margins, a scrollbar;
# the menu, tool and status bars), pixels.
EDITOR_CHROME = (90, 190)
EDITOR_MARGIN = 2  # GtkSourceView's margin left of the text, pixels
EDITOR_USER = "nobody"  # who runs the editor when the bench runs as root
GL_SLACK = 2  # pixels kitty's window may take past its cells and padding, each way
DRAWN_GROUND_SHARE = 0.05  # of an OpenGL terminal's window in its ground once it has drawn the page
WIDE_MAX_ROWS = 70
WINDOW_AT = (40, 0)  # where the xterm's frame goes; the 16 px pages need the screen's height
SCREEN = (1920, 1080)
NEIGHBOUR_GAP = 24  # pixels between the windows of the desk grab
VIEWER_SIZE = (400, 560)
READABLE_PIECE = 8
# Letters and digits recognition takes for one another (after lower-casing): O and 0; l, 1, I and |.
LOOK_ALIKES = str.maketrans({"o": "0", "l": "1", "i": "1", "|": "1"})
FRINGE_STEP = 8  # a channel difference that still counts as the same pixel when finding the window in a grab
BEFORE_KINDS = ("window", "desk", "control")
INK_SHARE = 0.4
DISTANCE_FOR_BLACK = 64  # colour distance from the ground drawn black in the bench's second reading
SETTLE_SECONDS = 30
REDACT_TIMEOUT = 600  # a redaction that takes longer counts as failed
APP_SECONDS = 20


def parse_style(style):
    match = STYLE_PATTERN.fullmatch(style)
    if not match:
        raise SystemExit("redact-terminal-pages: unknown style %r" % style)
    return FONTS[match.group(1) or "dejavu"], int(match.group(2)), match.group(3)


def style_details(style):
    """Font, pixel size, ground name, columns, terminal program and whether the
    page is a wide one: styles the earlier bench knew (a classic font, a named
    ground, 80 columns, xterm) still make the classic pages."""
    match = STYLE_PATTERN.fullmatch(style)
    if not match:
        raise SystemExit("redact-terminal-pages: unknown style %r" % style)
    font_key, size, ground, columns, rendering, hinting, split, weight, program, attributes, pager, third, fourth, \
        cell_grounds, fifth, sixth, seventh, hilite, mux, eighth, vim, ninth, tenth, eleventh, \
        twelfth, thirteenth, fourteenth, line_height, line_space, letter_space, fifteenth = match.groups()
    font = FONTS[font_key or "dejavu"]
    if weight and weight not in WEIGHTS.get(font, ()):
        raise SystemExit("redact-terminal-pages: %s has no %s face (%r)" % (font, weight, style))
    core = CORE_FONTS.get(font_key)
    if program in EDITORS and (not rendering or split or attributes or cell_grounds):
        raise SystemExit("redact-terminal-pages: an editor shows a file's plain text through GTK: a rendering, "
                         "no panes, attributes or cell grounds (%r)" % style)
    if core and (int(size) != core[1] or program or rendering):
        raise SystemExit("redact-terminal-pages: %s is a core font of %d px drawn by xterm alone, without "
                         "a rendering (%r)" % (font_key, core[1], style))
    if mux and (not split or program in EDITORS):
        raise SystemExit("redact-terminal-pages: tmux draws a split page in a terminal (%r)" % style)
    if program == "pterm" and (font in BITMAP_SIZES or font in UNFLAGGED_MONO or font in PTERM_UNLOADED):
        raise SystemExit("redact-terminal-pages: pterm draws a scalable font fontconfig calls monospaced, of a family "
                         "pango names alone (%r)" % style)
    if program in QT_PROGRAMS and (mux or vim or font in BITMAP_SIZES or font in UNFLAGGED_MONO):
        raise SystemExit("redact-terminal-pages: %s shows the page's own text (no tmux or vim) in a scalable font "
                         "fontconfig calls monospaced (%r)" % (program, style))
    if program in EDITORS and hilite:
        raise SystemExit("redact-terminal-pages: an editor shows the file's text uncoloured (%r)" % style)
    if vim and (program in EDITORS or split or attributes or pager or cell_grounds or hilite):
        raise SystemExit("redact-terminal-pages: vim shows a file's text in a terminal, with its own colours: no "
                         "panes, attributes, pager, cell grounds or highlighting (%r)" % style)
    if (attributes or pager or cell_grounds or hilite) and split:
        raise SystemExit("redact-terminal-pages: a split page draws no text attributes, cell grounds and no pager "
                         "(%r)" % style)
    if line_height and (program or core or not LINE_HEIGHTS[0] <= int(line_height) <= LINE_HEIGHTS[1]):
        raise SystemExit("redact-terminal-pages: xterm draws rows %d-%d %% as tall as its Xft font's own (%r)" % (
            LINE_HEIGHTS + (style,)))
    if line_space and (program != "urxvt" or int(line_space) > LINE_SPACE[1] or
                       int(letter_space or 0) > LETTER_SPACE[1]):
        raise SystemExit("redact-terminal-pages: urxvt puts up to %d pixels between rows and %d between letters "
                         "(%r)" % (LINE_SPACE[1], LETTER_SPACE[1], style))
    columns = int(columns) if columns else terminal_pages.COLUMNS
    if not TERMINAL_COLUMNS[0] <= columns <= TERMINAL_COLUMNS[1]:
        raise SystemExit("redact-terminal-pages: %d columns in %r (%d-%d)" % ((columns, style) + TERMINAL_COLUMNS))
    wide = bool((font_key and font_key not in CLASSIC_FONTS) or ground in DRAWN_GROUNDS or match.group(4) or program
                or rendering or split or weight or attributes or pager or third or fourth or cell_grounds or fifth
                or sixth or seventh or hilite or eighth or vim or ninth or tenth or eleventh or twelfth
                or thirteenth or fourteenth or line_height or line_space or fifteenth)
    # A style with a rendering (or a core font) is of the newer draws: its page also draws the syntaxes of
    # MORE_BLOCKS.
    pattern = (":weight=" + weight if weight else "") + (RENDERINGS[rendering] + HINTINGS[hinting] if rendering else "")
    return {"font": font, "size": int(size), "weight": weight, "ground": ground, "columns": columns,
            "terminal": program or "xterm", "wide": wide, "more": bool(rendering or split or core),
            "core": (core[2] % ("bold" if weight else "medium"), core[2] % "bold") if core else None,
            "attributes": bool(attributes), "pager": bool(pager), "third": bool(third), "fourth": bool(fourth),
            "cell_grounds": bool(cell_grounds), "fifth": bool(fifth), "sixth": bool(sixth),
            "seventh": bool(seventh), "hilite": bool(hilite), "eighth": bool(eighth), "vim": bool(vim),
            "ninth": bool(ninth), "tenth": bool(tenth), "eleventh": bool(eleventh), "twelfth": bool(twelfth),
            "thirteenth": bool(thirteenth), "fourteenth": bool(fourteenth), "fifteenth": bool(fifteenth),
            "mux": bool(mux),
            "split": 3 if split == "-split3" else 2 if split else 0,
            "render": "%s-h%s" % (rendering, hinting) if rendering else None,
            "pattern": pattern,
            "rendering": (rendering, hinting) if rendering else None, "chrome": chrome_of(style, program),
            "spacing": spacing_of(line_height, line_space, letter_space)}


def spacing_of(line_height, line_space, letter_space):
    """How far apart the terminal draws its cells past the font's own: xterm's row height as a share of the
    font's (its scaleHeight), urxvt's pixels between rows and between letters; None for the font's own."""
    if not line_height and not line_space:
        return None
    return {"scale": int(line_height or 100) / 100, "line": int(line_space or 0), "letter": int(letter_space or 0)}


def spaced(share, size, spacing, across=False):
    """A cell's pixels of a font `share` of `size` high (or wide, `across`) as the terminal spaces them: at most
    one pixel more for xterm's rounding up of a scaled row."""
    if not spacing:
        return share * size
    if across:
        return share * size + spacing["letter"]
    return share * size * spacing["scale"] + spacing["line"] + (1 if spacing["scale"] != 1 else 0)


def chrome_of(style, program):
    """What a VTE terminal draws around its cells, drawn from the style: a menu bar or none, a
    scrollbar on either side or none, and the cursor's shape; what an editor draws: line numbers
    or none, a menu bar, a tool bar and a status bar or none."""
    if program in EDITORS:
        rng = random.Random("editor-chrome-%s" % style)
        return {"editor": program, "line_numbers": rng.random() < 0.5, "menubar": rng.random() < 0.7,
                "toolbar": rng.random() < 0.3, "statusbar": rng.random() < 0.6}
    if program != "vte":
        return None
    rng = random.Random("vte-chrome-%s" % style)
    return {"menubar": rng.random() < 0.5, "scrollbar": rng.choice(["right", "right", "left", "none"]),
            "cursor": rng.choice(["block", "ibeam", "underline"])}


def chrome_size(chrome):
    """The pixels a terminal's window takes beyond its cells and inner border: (width, height)."""
    if not chrome:
        return 0, 0
    if "editor" in chrome:
        return EDITOR_CHROME
    return (VTE_SCROLLBAR if chrome["scrollbar"] != "none" else 0), (VTE_MENUBAR if chrome["menubar"] else 0)


def palette_of(ground_name):
    return terminal_pages.PALETTES[GROUNDS[ground_name][2] if ground_name in GROUNDS else "xterm"]


def screen_fit(font, pixel_size, chrome=None, program=None, spacing=None):
    """(columns, rows) of that font and size that fit on the screen beside the window's frame
    (and the terminal's chrome_of), in cells as wide as the program draws them (WIDER_CELLS) and spaced
    as the style asks (spacing_of)."""
    width_share, height_share = CELL_SHARE[font]
    width_share = max(width_share, WIDER_CELLS.get((program, font), 0))
    extra_w, extra_h = chrome_size(chrome)
    columns = int((SCREEN[0] - WINDOW_AT[0] - 2 * BORDER - 16 - extra_w) // spaced(width_share, pixel_size,
                                                                                  spacing, True))
    return columns, int((ROWS_HEIGHT - extra_h) // spaced(height_share, pixel_size, spacing))


def max_rows(style):
    """The rows that fit on the screen at the style's size (a row is about 1.2 pixel sizes)."""
    details = style_details(style)
    if details["wide"]:
        return min(WIDE_MAX_ROWS, screen_fit(details["font"], details["size"], details["chrome"],
                                             spacing=details["spacing"])[1])
    return min(terminal_pages.MAX_ROWS, ROWS_HEIGHT // -(-details["size"] * 6 // 5))


def style_page(seed, style):
    details = style_details(style)
    ground_name = details["ground"]
    if not details["wide"]:
        return terminal_pages.make_page(seed, GROUNDS[ground_name][0], max_rows(style), palette_of(ground_name))
    fits = screen_fit(details["font"], details["size"], details["chrome"], details["terminal"], details["spacing"])[0]
    if details["columns"] > fits:
        raise SystemExit("redact-terminal-pages: %s: %d columns do not fit on the screen (%d do)" % (
            style, details["columns"], fits))
    page = wide_style_page(seed, style, details, max_rows(style))
    # A page drawn taller than its program's cells fit on the screen is drawn again to fit (a page
    # that fits stays as it was drawn).
    rows = program_rows(details)
    if page["rows"] > rows:
        page = wide_style_page(seed, style, details, rows)
    page["style"] = style
    return vim_view(page) if "vim_view" in page else page


def program_rows(details):
    """The rows of the style's program that fit on the screen, at its own cell height (TALLER_CELLS)."""
    share = max(CELL_SHARE[details["font"]][1],
                TALLER_CELLS.get((details["terminal"], details["font"], details["weight"]), 0))
    return min(WIDE_MAX_ROWS, int((ROWS_HEIGHT - chrome_size(details["chrome"])[1]) //
                                  spaced(share, details["size"], details["spacing"])))


def wide_style_page(seed, style, details, rows):
    """The style's wide page (split in panes or not) in at most `rows` rows."""
    ground_name = details["ground"]
    if details["split"]:
        panes = details["split"]
        # Two panes of half a page's least width each, three of a narrow pane's.
        least = 2 * TERMINAL_COLUMNS[0] + 1 if panes == 2 else 3 * terminal_pages.SPLIT3_MIN_PANE + 2
        if details["columns"] < least:
            raise SystemExit("redact-terminal-pages: %s: %d panes need %d columns" % (style, panes, least))
        if ground_name in GROUNDS:
            ground, fg, _ = GROUNDS[ground_name]
            return terminal_pages.make_split_page(seed, style, details["columns"], rows, ground, fg,
                                                  palette_of(ground_name), panes=panes, third=details["third"],
                                                  fourth=details["fourth"], fifth=details["fifth"],
                                                  sixth=details["sixth"], seventh=details["seventh"],
                                                  mux=details["mux"], eighth=details["eighth"],
                                              ninth=details["ninth"], tenth=details["tenth"],
                                              eleventh=details["eleventh"], twelfth=details["twelfth"],
                                              thirteenth=details["thirteenth"],
                                              fourteenth=details["fourteenth"], fifteenth=details["fifteenth"])
        kind = DRAWN_GROUNDS[ground_name] or random.Random("ground-kind-%s-%s" % (seed, style)).choice(
            ["dark", "mid", "light"])
        page = terminal_pages.make_split_page(seed, style, details["columns"], rows, palette=terminal_pages.PALETTE,
                                              ground_kind=kind, panes=panes, third=details["third"],
                                              fourth=details["fourth"], fifth=details["fifth"],
                                              sixth=details["sixth"], seventh=details["seventh"],
                                              mux=details["mux"], eighth=details["eighth"],
                                              ninth=details["ninth"], tenth=details["tenth"],
                                              eleventh=details["eleventh"], twelfth=details["twelfth"],
                                              thirteenth=details["thirteenth"],
                                              fourteenth=details["fourteenth"], fifteenth=details["fifteenth"])
        page["ground_kind"] = kind
        return page
    if ground_name in GROUNDS:
        ground, fg, _ = GROUNDS[ground_name]
        return terminal_pages.make_wide_page(seed, style, details["columns"], rows, ground, fg,
                                             palette_of(ground_name), more=details["more"],
                                             attributes=details["attributes"], pager=details["pager"],
                                             third=details["third"], fourth=details["fourth"],
                                             cell_grounds=details["cell_grounds"], fifth=details["fifth"],
                                             sixth=details["sixth"], seventh=details["seventh"],
                                             hilite=details["hilite"], eighth=details["eighth"], ninth=details["ninth"],
                                         tenth=details["tenth"], eleventh=details["eleventh"],
                                         twelfth=details["twelfth"], thirteenth=details["thirteenth"],
                                         fourteenth=details["fourteenth"], fifteenth=details["fifteenth"],
                                             vim=vim_settings(seed, style) if details["vim"] else None)
    kind = DRAWN_GROUNDS[ground_name] or random.Random("ground-kind-%s-%s" % (seed, style)).choice(
        ["dark", "mid", "light"])
    page = terminal_pages.make_wide_page(seed, style, details["columns"], rows, palette=terminal_pages.PALETTE,
                                         ground_kind=kind, more=details["more"], attributes=details["attributes"],
                                         pager=details["pager"], third=details["third"], fourth=details["fourth"],
                                         cell_grounds=details["cell_grounds"], fifth=details["fifth"],
                                         sixth=details["sixth"], seventh=details["seventh"],
                                         hilite=details["hilite"], eighth=details["eighth"], ninth=details["ninth"],
                                         tenth=details["tenth"], eleventh=details["eleventh"],
                                         twelfth=details["twelfth"], thirteenth=details["thirteenth"],
                                         fourteenth=details["fourteenth"], fifteenth=details["fifteenth"],
                                         vim=vim_settings(seed, style) if details["vim"] else None)
    page["ground_kind"] = kind
    return page


def neighbour_style(style, room=None):
    """The second terminal of a desk grab: the other font, 11 px, the other kind of ground;
    beside a wide page, a wide page of a drawn ground as many columns wide as `room` pixels
    hold (up to 100), or None when fewer than 40 fit."""
    details = style_details(style)
    font, ground = details["font"], details["ground"]
    other = "liberation" if font == FONTS["dejavu"] else "dejavu"
    if not details["wide"]:
        return "%s-11-%s" % (other, "cream" if ground in ("dark", "navy") else "navy")
    if room is None:
        raise ValueError("a wide page's neighbour needs the room beside it")
    columns = min(100, int((room - 2 * BORDER - 16) // (CELL_SHARE[FONTS[other]][0] * 11)))
    if columns < TERMINAL_COLUMNS[0]:
        return None
    themes = dict(THEMES, **THEMES2)
    dark = ground in ("dark", "navy", "drawndark") or (
        ground in themes and terminal_pages.luminance(themes[ground][0]) < 0.2)
    return "%s-11-%s-%dc" % (other, "drawnlight" if dark else "drawndark", columns)


def neighbour_seed(seed):
    return seed * 7 + 3


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise RuntimeError("timed out waiting for " + what)


# --- X windows -----------------------------------------------------------

def window_info(window):
    """Absolute position, size and parent of an X window."""
    text = run(["xwininfo", "-tree", "-id", window]).stdout + run(["xwininfo", "-id", window]).stdout
    number = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))  # noqa: E731
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", text).group(1)
    return {"x": number("Absolute upper-left X"), "y": number("Absolute upper-left Y"), "w": number("Width"),
            "h": number("Height"), "parent": parent}


def visible_window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def park_pointer():
    run(["xdotool", "mousemove", "1919", "1079"])


def maim(png, *where):
    run(["maim", "-u"] + list(where) + [png])


def hex_colour(colour):
    return "#%02x%02x%02x" % tuple(colour)


def vte_home(folder, look):
    """A home for xfce4-terminal (VTE) in `folder`: its configuration (font, ground, default text
    colour, the 16 colours, menu bar, scrollbar, cursor) and GTK's font rendering."""
    home = os.path.join(folder, "vte-home")
    config = os.path.join(home, ".config")
    os.makedirs(os.path.join(config, "xfce4", "terminal"), exist_ok=True)
    os.makedirs(os.path.join(config, "gtk-3.0"), exist_ok=True)
    chrome = look["chrome"]
    with open(os.path.join(config, "xfce4", "terminal", "terminalrc"), "w") as f:
        f.write("\n".join([
            "[Configuration]",
            "FontName=%s %s%dpx" % (look["font"], WEIGHT_NAMES[look["weight"]] + " " if look.get("weight") else "",
                                    look["size"]),
            "FontUseSystem=FALSE",
            "ColorForeground=%s" % hex_colour(look["fg"]),
            "ColorBackground=%s" % hex_colour(look["ground"]),
            "ColorPalette=%s" % ";".join(hex_colour(c) for c in look["palette"][:16]),
            "ColorUseTheme=FALSE",
            "ColorCursor=%s" % hex_colour(look["fg"]),
            "ColorCursorUseDefault=FALSE",
            "ColorBold=%s" % hex_colour(look["fg"]),
            "ColorBoldUseDefault=TRUE",
            "ColorBoldIsBright=FALSE",
            "MiscMenubarDefault=%s" % ("TRUE" if chrome["menubar"] else "FALSE"),
            "MiscToolbarDefault=FALSE",
            "MiscBordersDefault=TRUE",
            "ScrollingBar=TERMINAL_SCROLLBAR_%s" % chrome["scrollbar"].upper(),
            "MiscCursorBlinks=FALSE",
            "MiscCursorShape=TERMINAL_CURSOR_SHAPE_%s" % chrome["cursor"].upper(),
            "MiscConfirmClose=FALSE",
            "MiscShowUnsafePasteDialog=FALSE",
            "MiscBell=FALSE",
            "ScrollingUnlimited=FALSE",
            "TitleMode=TERMINAL_TITLE_HIDE",
            ""]))
    write_gtk_settings(config, look, [])
    return home


def write_gtk_settings(config, look, settings):
    """GTK's settings file in `config`: `settings`, and the look's rendering. A GTK program draws through
    pango and cairo: the rendering as GTK's settings give it, and as the user's fontconfig file sets it on
    every font."""
    settings = ["[Settings]"] + settings
    rendering = look.get("rendering")
    if look["font"] in BITMAP_SIZES and rendering and rendering[0] in ("rgb", "bgr") and rendering[1] == "none":
        # GTK draws no glyph of a bitmap font under a subpixel rendering without hinting; a bitmap's
        # glyphs take no hinting, so hinting on draws the pixels the style asks for.
        look = dict(look, rendering=(rendering[0], "slight"))
    if look.get("rendering"):
        rendering, hinting = look["rendering"]
        rgba = rendering if rendering in ("rgb", "bgr") else "none"
        settings += ["gtk-xft-antialias=%d" % (rendering != "mono"), "gtk-xft-rgba=%s" % rgba,
                     "gtk-xft-hinting=%d" % (hinting != "none"), "gtk-xft-hintstyle=hint%s" % hinting]
        write_rendering(config, look["rendering"])
    with open(os.path.join(config, "gtk-3.0", "settings.ini"), "w") as f:
        f.write("\n".join(settings) + "\n")


def write_rendering(config, rendering):
    """The user's fontconfig file under the `config` folder, setting the rendering (antialiasing,
    subpixel order, hinting) on every font, for terminals that take it from fontconfig alone."""
    rendering, hinting = rendering
    rgba = rendering if rendering in ("rgb", "bgr") else "none"
    edits = {"antialias": "<bool>%s</bool>" % ("false" if rendering == "mono" else "true"),
             "rgba": "<const>%s</const>" % rgba,
             "hinting": "<bool>%s</bool>" % ("false" if hinting == "none" else "true"),
             "hintstyle": "<const>hint%s</const>" % hinting}
    if rgba != "none":
        edits["lcdfilter"] = "<const>lcddefault</const>"
    os.makedirs(os.path.join(config, "fontconfig"), exist_ok=True)
    with open(os.path.join(config, "fontconfig", "fonts.conf"), "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                '  <match target="font">\n%s  </match>\n</fontconfig>\n' % "".join(
                    '    <edit name="%s" mode="assign">%s</edit>\n' % item for item in edits.items()))


def mlterm_home(folder, look):
    """A home for mlterm in `folder`: its font file naming the font (a face of another weight by its
    family and weight) for every character set, and the rendering in the user's fontconfig file,
    which its cairo drawing follows."""
    home = os.path.join(folder, "mlterm-home")
    os.makedirs(os.path.join(home, ".mlterm"), exist_ok=True)
    family = look["font"] + (" " + WEIGHT_NAMES[look["weight"]] if look.get("weight") else "")
    if family.split()[-1].isdigit():
        # mlterm reads a name's last number as the size ("IBM 3270"): the size after it keeps it in the name.
        family += " %d" % look["size"]
    with open(os.path.join(home, ".mlterm", "aafont"), "w") as f:
        f.write("DEFAULT = %s\nISO10646_UCS4_1 = %s\n" % (family, family))
    if look.get("rendering"):
        write_rendering(os.path.join(home, ".config"), look["rendering"])
    return home


def pterm_home(folder, look):
    """A home for pterm in `folder`: the rendering through GTK's settings and the home's fontconfig file,
    which its pango drawing follows."""
    home = os.path.join(folder, "pterm-home")
    config = os.path.join(home, ".config")
    os.makedirs(os.path.join(config, "gtk-3.0"), exist_ok=True)
    write_gtk_settings(config, look, [])
    return home


def qt_home(folder, look):
    """A home for qterminal in `folder`: its settings (the font in points at 96 dpi, a face of another weight by
    its family and weight, no menu bar, tab bar, scroll bar or margin, no cursor blink) and a colour scheme of
    the page's ground, default text colour and 16 colours; the rendering in the user's fontconfig file, which
    Qt's text rendering follows."""
    home = os.path.join(folder, "qt-home")
    config = os.path.join(home, ".config")
    schemes = os.path.join(config, "qterminal.org", "color-schemes")
    os.makedirs(schemes, exist_ok=True)
    scheme = ["[General]", "Description=GlimraPage", "Opacity=1"]
    rgb = lambda colour: "Color=%d,%d,%d" % tuple(colour)  # noqa: E731
    for name, colour in (("Background", look["ground"]), ("Foreground", look["fg"])):
        scheme += ["[%s]" % name, rgb(colour), "[%sIntense]" % name, rgb(colour)]
    for i in range(8):
        scheme += ["[Color%d]" % i, rgb(look["palette"][i]), "[Color%dIntense]" % i, rgb(look["palette"][8 + i])]
    with open(os.path.join(schemes, "GlimraPage.colorscheme"), "w") as f:
        f.write("\n".join(scheme) + "\n")
    family = look["font"] + (" " + WEIGHT_NAMES[look["weight"]] if look.get("weight") else "")
    width, height = qt_window_guess(look)
    with open(os.path.join(config, "qterminal.org", "qterminal.ini"), "w") as f:
        f.write("\n".join([
            "[General]", "fontFamily=%s" % family, "fontSize=%d" % round(points(look["size"])),
            "colorScheme=GlimraPage", "MenuVisible=false", "ScrollbarPosition=0", "TabsPosition=0",
            "HideTabBarWithOneTab=true", "TerminalMargin=%d" % QT_MARGIN, "highlightCurrentTerminal=false",
            "BookmarksVisible=false", "showTerminalSizeHint=false", "AskOnExit=false", "SavePosOnExit=false",
            "SaveSizeOnExit=false", "ChangeWindowTitle=true", "KeyboardCursorShape=0", "TerminalTransparency=0",
            "ApplicationTransparency=0", "[MainWindow]", "size=@Size(%d %d)" % (width, height),
            "pos=@Point(%d %d)" % WINDOW_AT, "isMaximized=false", ""]))
    if look.get("rendering"):
        write_rendering(config, look["rendering"])
    return home


def qt_window_guess(look):
    """A window size near the one that holds the look's columns and rows (CELL_SHARE), pixels."""
    width_share, height_share = CELL_SHARE[look["font"]]
    return (int(look["columns"] * width_share * look["size"]) + 2 * QT_MARGIN,
            int(look["rows"] * height_share * look["size"]) + 2 * QT_MARGIN)


SGR = re.compile(r"\033\[([0-9;]*)m")


def truecolour_ansi(text, palette):
    """`text` with its SGR colours of palette slots (30-37, 90-97, 38;5;N and the grounds') as the slots'
    24-bit colours (38;2;R;G;B), for a terminal that takes no palette slots by escapes and draws bold text
    of slots 0-7 in their bright forms."""
    def rgb(base, slot):
        return [base, 2] + list(terminal_pages.slot_rgb(palette, slot))

    def convert(match):
        codes = [int(c) if c else 0 for c in match.group(1).split(";")]
        out, i = [], 0
        while i < len(codes):
            code = codes[i]
            if code in (38, 48) and i + 1 < len(codes) and codes[i + 1] == 5 and i + 2 < len(codes):
                out += rgb(code, codes[i + 2])
                i += 3
                continue
            if code in (38, 48) and i + 1 < len(codes) and codes[i + 1] == 2:
                out += codes[i:i + 5]
                i += 5
                continue
            if 30 <= code <= 37 or 90 <= code <= 97:
                out += rgb(38, code - 30 if code < 90 else code - 90 + 8)
            elif 40 <= code <= 47 or 100 <= code <= 107:
                out += rgb(48, code - 40 if code < 100 else code - 100 + 8)
            else:
                out.append(code)
            i += 1
        return "\033[%sm" % ";".join(map(str, out))
    return SGR.sub(convert, text)


def points(pixels):
    """A pixel size in points at 96 dpi, as kitty and alacritty take font sizes."""
    return pixels * 72 / 96


def gl_home(folder, look):
    """A home for kitty or alacritty in `folder`: the rendering in its fontconfig file, so the
    glyphs they rasterise themselves take it as the other terminals' do."""
    home = os.path.join(folder, "gl-home")
    config = os.path.join(home, ".config")
    os.makedirs(config, exist_ok=True)
    if look.get("rendering"):
        write_rendering(config, look["rendering"])
    return home


def kitty_options(look, title):
    """kitty's command line: no configuration file, the font (a face of another weight by its full
    name), size, colours and the cells with no padding but the bench's border, laid out from the top
    left, no cursor blink, no bell."""
    family = look["font"] + (" " + WEIGHT_NAMES[look["weight"]] if look.get("weight") else "")
    options = {"font_family": family, "font_size": "%g" % points(look["size"]),
               "foreground": hex_colour(look["fg"]), "background": hex_colour(look["ground"]),
               "remember_window_size": "no", "initial_window_width": "%dc" % look["columns"],
               "initial_window_height": "%dc" % look["rows"], "window_padding_width": "%g" % points(BORDER),
               "placement_strategy": "top-left", "cursor_blink_interval": "0", "enable_audio_bell": "no",
               "shell_integration": "disabled", "confirm_os_window_close": "0", "dim_opacity": "0.5",
               "update_check_interval": "0"}
    options.update({"color%d" % i: hex_colour(colour) for i, colour in enumerate(look["palette"][:16])})
    command = ["kitty", "--config", "NONE", "-T", title]
    for key, value in options.items():
        command += ["-o", "%s=%s" % (key, value)]
    return command


def alacritty_config(folder, look, at):
    """alacritty's configuration file (YAML, written as JSON, which YAML reads): the font, size,
    colours, cells and place, the bench's border as padding, no cursor blink."""
    palette = [hex_colour(c) for c in look["palette"][:16]]
    names = ("black", "red", "green", "yellow", "blue", "magenta", "cyan", "white")
    font = {"normal": {"family": look["font"]}, "size": points(look["size"])}
    if look.get("weight"):
        font["normal"]["style"] = WEIGHT_NAMES[look["weight"]]
    config = {"window": {"dimensions": {"columns": look["columns"], "lines": look["rows"]},
                         "position": {"x": at[0], "y": at[1]}, "padding": {"x": BORDER, "y": BORDER},
                         "dynamic_padding": False, "decorations": "full"},
              "font": font, "draw_bold_text_with_bright_colors": False,
              "colors": {"primary": {"background": hex_colour(look["ground"]), "foreground": hex_colour(look["fg"])},
                         "normal": dict(zip(names, palette[:8])), "bright": dict(zip(names, palette[8:16]))},
              "cursor": {"style": {"shape": "Block", "blinking": "Never"}},
              "bell": {"duration": 0}, "live_config_reload": False}
    path = os.path.join(folder, "alacritty.yml")
    with open(path, "w") as f:
        json.dump(config, f, indent=1)
    return path


class Xterm:
    """A terminal (xterm, urxvt, st, xfce4-terminal, kitty, alacritty or mlterm) showing one page, placed where
    the whole page fits on the screen. `look` is the terminal's record (terminal_of): font, size, columns,
    rows, ground and palette."""

    def __init__(self, text_file, look, at=WINDOW_AT):
        self.title = "glimra-redact-probe-%d-%d" % (os.getpid(), time.monotonic_ns())
        program = look.get("terminal", "xterm")
        resource_class = "*VT100"
        colours = ["-bg", hex_colour(look["ground"]), "-fg", hex_colour(look["fg"])]
        palette_file = text_file + ".palette"
        with open(palette_file, "w") as f:
            if program == "xterm":
                # xterm takes slots 0-15 from its resources but none past them: those by escapes as
                # the page starts.
                for i, colour in enumerate(look["palette"][:16]):
                    colours += ["-xrm", "%s.color%d: %s" % (resource_class, i, hex_colour(colour))]
                for i, colour in enumerate(look["palette"][16:], 16):
                    f.write("\033]4;%d;rgb:%02x/%02x/%02x\007" % ((i,) + tuple(colour)))
            elif program not in TRUECOLOUR_PROGRAMS:
                # urxvt and VTE take no palette past 15 from their settings, st none at all: set every
                # slot as the page starts (and st's ground and default text colour).
                if program == "st":
                    f.write("\033]10;rgb:%02x/%02x/%02x\007" % tuple(look["fg"]))
                    f.write("\033]11;rgb:%02x/%02x/%02x\007" % tuple(look["ground"]))
                for i, colour in enumerate(look["palette"]):
                    f.write("\033]4;%d;rgb:%02x/%02x/%02x\007" % ((i,) + tuple(colour)))
        geometry = "%dx%d+%d+%d" % (look["columns"], look["rows"], at[0], at[1])
        show = ["-e", "sh", "-c", 'printf "\\033[?25l"; cat "$1" "$0"; exec sleep 86400', text_file, palette_file]
        self.mux = None
        if look.get("mux"):
            self.mux = "glimra-bench-%d-%d" % (os.getpid(), time.monotonic_ns())
            show = ["-e", "sh", mux_script(os.path.dirname(text_file), look, palette_file, self.mux)]
        elif look.get("vim"):
            # The page's file in vim, set as vim_settings drew it; the palette set before it starts.
            with open(os.path.join(os.path.dirname(text_file), "vimrc"), "w") as f:
                f.write(vimrc_text(look["vim"]))
            show[3] = ('printf "\\033[?25l"; cat "$1"; cd "$(dirname "$0")"; exec env TERM=%s vim -u vimrc -i NONE '
                       '-N -n "$(basename "$0")"' % VIM_TERM)
        elif look.get("pager"):
            # The page's file in less -N -R, named as its prompt shows it.
            show[3] = ('printf "\\033[?25l"; cat "$1"; cd "$(dirname "$0")"; exec env -u LESSOPEN -u LESSCLOSE '
                       'LESS= LESSHISTFILE=- less -N -R "$(basename "$0")"')
        font = "%s:pixelsize=%d%s" % (look["font"], look["size"], look.get("pattern", ""))
        quiet = {}
        if program == "xterm" and look.get("core"):
            command = ["xterm", "-T", self.title, "-fn", look["core"][0], "-fb", look["core"][1], "-geometry",
                       geometry, "-b", str(BORDER), "+sb"]
        elif program == "xterm":
            command = ["xterm", "-T", self.title, "-fa", font, "-geometry", geometry, "-b", str(BORDER), "+sb"]
            if look.get("spacing"):
                command += ["-xrm", "*VT100.scaleHeight: %.2f" % look["spacing"]["scale"]]
        elif program == "urxvt":
            spacing = look.get("spacing") or {"line": 0, "letter": 0}
            command = ["urxvt", "-title", self.title, "-fn", "xft:" + font, "-geometry", geometry, "-b",
                       str(BORDER), "-w", "0", "+sb", "-lsp", str(spacing["line"]), "-letsp", str(spacing["letter"])]
        elif program == "st":
            command, colours = ["st", "-t", self.title, "-g", geometry, "-f", font], []
            # It warns on every face whose bold is not of the weight asked.
            quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        elif program in GL_PROGRAMS:
            home = gl_home(os.path.dirname(text_file), look)
            # Scale 1 whatever the screen's size says: the points then are 96 dpi points.
            quiet = {"env": dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                                 WINIT_X11_SCALE_FACTOR="1"),
                     "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            if program == "kitty":
                command, show = kitty_options(look, self.title), show[1:]
            else:
                command = ["alacritty", "--config-file", alacritty_config(os.path.dirname(text_file), look, at),
                           "-t", self.title]
            colours = []
        elif program in QT_PROGRAMS:
            folder = os.path.dirname(text_file)
            home = qt_home(folder, look)
            quiet = {"env": dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                                 QT_FONT_DPI="96", QT_SCALE_FACTOR="1", QT_AUTO_SCREEN_SCALE_FACTOR="0"),
                     "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            # It takes no palette slots by escapes: the page's colours as 24-bit ones.
            with open(text_file) as f:
                text = f.read()
            with open(text_file, "w") as f:
                f.write(truecolour_ansi(text, look["palette"]))
            # No title or size on its command line: the title by an escape; the program waits, reporting its
            # cells, until the window is sized to the page's (fit_cells), then shows the page from the top.
            self.cells_file, self.go_file = text_file + ".cells", text_file + ".go"
            for name in (self.cells_file, self.go_file):
                if os.path.exists(name):
                    os.remove(name)
            wait = ('printf "\\033]0;%s\\007"; while [ ! -e "%s" ]; do stty size > "%s.new"; mv "%s.new" "%s"; '
                    'sleep 0.1; done; printf "\\033[H\\033[2J"; ' % (self.title, self.go_file, self.cells_file,
                                                                   self.cells_file, self.cells_file))
            command, show = ["qterminal", "-e", shlex.join(["sh", "-c", wait + show[3]] + show[4:])], []
            colours = []
        elif program == "pterm":
            home = pterm_home(os.path.dirname(text_file), look)
            quiet = {"env": dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
                     "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            with open(text_file) as f:
                text = f.read()
            with open(text_file, "w") as f:
                f.write(truecolour_ansi(text, look["palette"]))
            # Its own drawing through pango and cairo; UTF-8 whatever the locale, bold text in the bold face,
            # the bench's border, no scrollbar, bell or cursor blink. The family ends at its comma, so that no
            # word of its name is read as a style or a size.
            face = "%s, %s%dpx" % (look["font"], WEIGHT_NAMES[look["weight"]] + " " if look.get("weight") else "",
                                   look["size"])
            command = ["pterm", "-T", self.title, "-geometry", geometry, "-fn", "client:" + face, "-sb-",
                       "-fg", hex_colour(look["fg"]), "-bg", hex_colour(look["ground"])]
            for setting in ("LineCodePage: UTF-8", "BoldAsColour: 0", "WindowBorder: %d" % BORDER, "BellType: 0",
                            "BlinkCur: 0", "CloseOnExit: 0", "ScrollOnDisp: 0"):
                command += ["-xrm", "pterm." + setting]
            colours = []
        elif program == "mlterm":
            home = mlterm_home(os.path.dirname(text_file), look)
            quiet = {"env": dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
                     "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            # Its own cairo drawing and layout; UTF-8 whatever the locale, no scrollbar, no bell, no blink,
            # no OpenType ligatures (its default), and the bench's border.
            command = ["mlterm", "-T", self.title, "-g", geometry, "-w", str(look["size"]), "--type=cairo",
                       "-E", "UTF-8", "--sb=false", "-O", "none", "--border=%d" % BORDER, "--blink=false",
                       "--bel=none", "--logmsg=false", "--restart=false", "-f", hex_colour(look["fg"]),
                       "-b", hex_colour(look["ground"])]
            colours = []
        else:
            home = vte_home(os.path.dirname(text_file), look)
            quiet = {"env": dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
                     "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            # Its own process per window, not a window of a running one.
            command = ["xfce4-terminal", "--disable-server", "-T", self.title, "--geometry", geometry, "-x"]
            colours, show = [], show[1:]
        # An OpenGL terminal's window stays black, and so the same grab after grab, until its first frame.
        self.drawn_ground = look["ground"] if program in GL_PROGRAMS else None
        self.process = subprocess.Popen(command + colours + show, **quiet)
        try:
            self.window = wait_for(lambda: visible_window(self.title), 30, "the xterm window")
            if program == "kitty":
                self.place(at)
            if program in QT_PROGRAMS:
                self.fit_cells(look)
                self.place(at)
                open(self.go_file, "w").close()
            if tuple(at) == WINDOW_AT:
                # The desk grab's neighbour stays where it was put, partly off the screen: moved, it would
                # cover the page's window.
                self.keep_on_screen(at)
        except Exception:
            self.close()
            raise

    def fit_cells(self, look):
        """Sizes the window to the smallest that holds the look's columns and rows, as the program in it
        reports its cells (stty size): each side's size searched between one too small and one large enough."""
        wanted = (look["columns"], look["rows"])
        size = list(qt_window_guess(look))
        low, high = [None, None], [None, None]
        for _ in range(60):
            run(["xdotool", "windowsize", "--sync", self.window, str(size[0]), str(size[1])])
            time.sleep(QT_RESIZE_SECONDS)
            try:
                with open(self.cells_file) as f:
                    rows, columns = map(int, f.read().split())
            except (OSError, ValueError):
                continue
            got = (columns, rows)
            for axis in (0, 1):
                if got[axis] >= wanted[axis]:
                    high[axis] = size[axis] if high[axis] is None else min(high[axis], size[axis])
                else:
                    low[axis] = size[axis] if low[axis] is None else max(low[axis], size[axis])
            if got == wanted and all(low[a] is not None and high[a] - low[a] == 1 and size[a] == high[a]
                                     for a in (0, 1)):
                return
            for axis in (0, 1):
                if low[axis] is None or high[axis] is None:
                    # Outside the bracket: as far as the cells seen so far say, a pixel past it.
                    guess = size[axis] * wanted[axis] // max(1, got[axis])
                    size[axis] = guess + (1 if high[axis] is None else -1)
                    if high[axis] is None and size[axis] <= (low[axis] or 0):
                        size[axis] = low[axis] + 1
                    if low[axis] is None and high[axis] is not None and size[axis] >= high[axis]:
                        size[axis] = high[axis] - 1
                elif high[axis] - low[axis] > 1:
                    size[axis] = (low[axis] + high[axis]) // 2
                else:
                    size[axis] = high[axis]
        raise RuntimeError("qterminal took no window of %d columns and %d rows" % wanted)

    def place(self, at):
        """Moves the window's frame to `at` (kitty takes no place on its command line)."""
        client = window_info(self.window)
        frame = window_info(client["parent"])
        where = (at[0] + client["x"] - frame["x"], at[1] + client["y"] - frame["y"])
        run(["xdotool", "windowmove", "--sync", self.window, str(where[0]), str(where[1])])
        wait_for(lambda: (lambda f: (f["x"], f["y"]) == tuple(at))(window_info(window_info(self.window)["parent"])),
                 10, "the window at its place")

    def keep_on_screen(self, at):
        """Moves a window whose frame reaches past the screen's right edge left until it fits: the columns
        fitted to the screen by CELL_SHARE, cells a program draws a pixel wider (urxvt rounds a glyph's
        advance up) add up past the room left. A window that fits stays at `at`; one wider than the screen is
        refused (cut by the screen's edge, the secrets past it would count as covered)."""
        frame = window_info(window_info(self.window)["parent"])
        if frame["x"] + frame["w"] <= SCREEN[0]:
            return
        if frame["w"] > SCREEN[0]:
            raise RuntimeError("the window's frame is %d px wide, wider than the %d px screen: the program's cells "
                               "are wider than the columns were fitted for" % (frame["w"], SCREEN[0]))
        target = (max(0, SCREEN[0] - frame["w"]), at[1])
        # Where the window manager puts the frame for a move depends on the window's gravity: moved by
        # what it missed until it lands.
        where = target
        for _ in range(5):
            run(["xdotool", "windowmove", self.window, str(where[0]), str(where[1])])
            time.sleep(0.3)
            frame = window_info(window_info(self.window)["parent"])
            if (frame["x"], frame["y"]) == target:
                return
            where = (where[0] + target[0] - frame["x"], where[1] + target[1] - frame["y"])
        raise RuntimeError("the %d px wide window was not moved onto the screen" % frame["w"])

    def settle(self, png):
        previous = None

        def settled():
            nonlocal previous
            maim(png, "-i", self.window)
            with open(png, "rb") as f:
                data = f.read()
            same = data == previous
            previous = data
            if same and self.drawn_ground is not None:
                grounds = (as_array(rgb_pixels(png)) == numpy.array(self.drawn_ground, dtype=numpy.uint8)).all(axis=2)
                return grounds.mean() >= DRAWN_GROUND_SHARE
            return same
        wait_for(settled, SETTLE_SECONDS, "the xterm page to settle")
        self.client = window_info(self.window)
        # maim takes window ids in decimal only.
        self.frame_window = str(int(self.client["parent"], 16))

    def close(self):
        self.process.terminate()
        self.process.wait()
        if self.mux:
            subprocess.run(["tmux", "-L", self.mux, "kill-server"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)


MUX_CONF = """set -g status on
set -g status-position bottom
set -g status-style bg=green,fg=black
set -g status-justify left
set -g status-left-length 200
set -g status-right-length 200
set -g status-left "%(left)s"
set -g status-right "%(right)s"
set -g window-status-format ""
set -g window-status-current-format ""
set -g window-status-separator ""
set -g pane-border-style fg=%(divider)s
set -g pane-active-border-style fg=%(divider)s
set -g pane-border-lines single
set -g pane-border-indicators off
set -g pane-border-status off
set -g escape-time 0
set -g remain-on-exit on
set -g set-titles off
set -g automatic-rename off
set -g allow-rename off
set -as terminal-features ",*:RGB"
"""


def mux_script(folder, look, palette_file, server):
    """A shell script that sets the terminal's palette and runs tmux on a server of its own, its panes
    side by side at the page's widths, each printing its page and waiting with the cursor hidden."""
    mux = look["mux"]
    conf = os.path.join(folder, "tmux.conf")
    with open(conf, "w") as f:
        f.write(MUX_CONF % {"left": mux["status_left"].replace('"', '\\"'),
                            "right": mux["status_right"].replace('"', '\\"'),
                            "divider": "default" if mux["divider"] is None else "colour%d" % mux["divider"]})
    commands = []
    for pane in mux["panes"]:
        pane_file = os.path.join(folder, "pane-%s.txt" % pane["name"])
        with open(pane_file, "w") as f:
            f.write("\n".join(pane["ansi"]) + "\n")
        commands.append("printf '\\033[?25l'; cat '%s'; exec sleep 86400" % pane_file)
    # The first pane takes the whole width, and each split gives the new pane the width of the rest.
    tmux = ["tmux", "-u", "-L", server, "-f", conf, "new-session", commands[0]]
    for index, pane in enumerate(mux["panes"][1:], 1):
        rest = sum(p["width"] + 1 for p in mux["panes"][index:]) - 1
        tmux += [";", "split-window", "-h", "-l", str(rest), commands[index]]
    script = os.path.join(folder, "mux.sh")
    with open(script, "w") as f:
        f.write("printf '\\033[?25l'\ncat '%s'\nexport TERM=xterm-256color\nexec %s\n" % (
            palette_file, " ".join(shlex.quote(a) for a in tmux)))
    return script


def page_rows(page):
    """The page's text as a terminal shows it, row by row: a pager's rows, or each line cut every
    `columns` characters (a file an editor shows without wrapping, so its rows are the terminal's)."""
    if "view_rows" in page:
        return list(page["view_rows"])
    columns = page.get("columns", terminal_pages.COLUMNS)
    return [line[at:at + columns] for line in page["lines"] for at in range(0, max(1, len(line)), columns)]


EDITOR_KEYFILE = """[org/xfce/mousepad/preferences/view]
word-wrap=false
show-line-numbers=%(line_numbers)s
highlight-current-line=false
show-right-margin=false
show-line-marks=false
show-whitespace=false
match-braces=false
color-scheme='glimra-bench'
use-default-monospace-font=false
font-name='%(font)s'

[org/xfce/mousepad/preferences/window]
menubar-visible=%(menubar)s
toolbar-visible=%(toolbar)s
statusbar-visible=%(statusbar)s
client-side-decorations=false
always-show-tabs=false
path-in-title=false
remember-size=true
remember-position=false
remember-state=false

[org/xfce/mousepad/state/window]
width=%(width)d
height=%(height)d
"""
# The cursor is drawn in the ground: an editor shows it only while it has the focus, so a grab taken after
# another window took the focus would differ from the window grabbed alone.
EDITOR_SCHEME = """<?xml version="1.0" encoding="UTF-8"?>
<style-scheme id="glimra-bench" name="glimra-bench" version="1.0">
  <style name="text" foreground="%(fg)s" background="%(ground)s"/>
  <style name="line-numbers" foreground="%(numbers)s" background="%(gutter)s"/>
  <style name="current-line" background="%(ground)s"/>
  <style name="current-line-number" background="%(gutter)s"/>
  <style name="cursor" foreground="%(ground)s"/>
  <style name="search-match" background="%(gutter)s"/>
</style-scheme>
"""
EDITOR_GUTTER_STEP = 24  # the gutter's ground this far (each channel) from the text's, so the text's stands apart


def editor_home(folder, look):
    """A home for mousepad in `folder`: its settings (a keyfile GSettings reads: the font in points, no
    wrapping, line numbers, bars and the window's size), a colour scheme of the page's ground and
    default text colour, and the rendering as GTK's settings and fontconfig give it."""
    home = os.path.join(folder, "editor-home")
    config, data = os.path.join(home, ".config"), os.path.join(home, ".local", "share")
    for sub in (os.path.join(config, "glib-2.0", "settings"), os.path.join(config, "gtk-3.0"),
                os.path.join(data, "gtksourceview-4", "styles")):
        os.makedirs(sub, exist_ok=True)
    chrome = look["chrome"]
    ground, fg = look["ground"], look["fg"]
    step = EDITOR_GUTTER_STEP if sum(ground) < 3 * 128 else -EDITOR_GUTTER_STEP
    gutter = [max(0, min(255, c + step)) for c in ground]
    width_share, height_share = CELL_SHARE[look["font"]]
    width = min(SCREEN[0] - WINDOW_AT[0] - 8, int(look["columns"] * width_share * look["size"] * 1.1) + 160)
    height = min(SCREEN[1] - 40, int(look["rows"] * height_share * look["size"] * 1.1) + 220)
    font = look["font"] + (" " + WEIGHT_NAMES[look["weight"]] if look.get("weight") else "")
    flag = lambda on: "true" if on else "false"  # noqa: E731
    with open(os.path.join(config, "glib-2.0", "settings", "keyfile"), "w") as f:
        f.write(EDITOR_KEYFILE % {"line_numbers": flag(chrome["line_numbers"]), "menubar": flag(chrome["menubar"]),
                                  "toolbar": flag(chrome["toolbar"]), "statusbar": flag(chrome["statusbar"]),
                                  "font": "%s %g" % (font, points(look["size"])), "width": width,
                                  "height": height})
    with open(os.path.join(data, "gtksourceview-4", "styles", "glimra-bench.xml"), "w") as f:
        f.write(EDITOR_SCHEME % {"fg": hex_colour(fg), "ground": hex_colour(ground), "gutter": hex_colour(gutter),
                                 "numbers": hex_colour([(a + b) // 2 for a, b in zip(fg, gutter)])})
    write_gtk_settings(config, look, ["gtk-cursor-blink=false"])
    return home


class Editor(Xterm):
    """A GUI text editor (mousepad) showing the page's rows as a file, unwrapped, in the style's font
    and size on the page's ground; placed as the terminals are."""

    def __init__(self, rows, look, folder, at=WINDOW_AT):
        self.title = "glimra-redact-probe-%d-%d" % (os.getpid(), time.monotonic_ns())
        # Run by root, mousepad shows a bar warning of the root account above the text, which no user
        # sees: it runs as EDITOR_USER then, from a folder of that user's own (the page's folder may
        # be closed to others).
        self.own_folder = None
        self.mux = None
        command, env = ["mousepad", "--disable-server"], dict(os.environ)
        if os.geteuid() == 0:
            user = pwd.getpwnam(EDITOR_USER)
            folder = self.own_folder = tempfile.mkdtemp(prefix="glimra-editor-")
            os.chmod(folder, 0o755)
            command = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups",
                       "--"] + command
            # The session bus takes no other user.
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        path = os.path.join(folder, self.title + ".txt")
        with open(path, "w") as f:
            f.write("\n".join(rows) + "\n")
        home = editor_home(folder, look)
        if self.own_folder:
            for root, dirs, files in os.walk(folder):
                for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                    os.chown(name, user.pw_uid, user.pw_gid)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   GSETTINGS_BACKEND="keyfile", NO_AT_BRIDGE="1")
        # The text is drawn once the window shows the page's ground.
        self.drawn_ground = look["ground"]
        self.process = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        try:
            self.window = wait_for(lambda: titled_window(self.title), 30, "the editor's window")
            self.place(at)
        except Exception:
            self.close()
            raise

    def close(self):
        super().close()
        if self.own_folder:
            shutil.rmtree(self.own_folder, ignore_errors=True)

    def place(self, at):
        """Moves the window's frame to `at` (a GTK window's move places its frame there)."""
        run(["xdotool", "windowmove", "--sync", self.window, str(at[0]), str(at[1])])
        wait_for(lambda: (lambda f: (f["x"], f["y"]) == tuple(at))(window_info(window_info(self.window)["parent"])),
                 10, "the editor's window at its place")


def titled_window(prefix):
    """A visible window whose title starts with `prefix` (an editor adds its own name to the file's)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s" % re.escape(prefix)],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def editor_grid(terminal, reference):
    """Where an editor's cells lie in its window grab: ((left, top), (width, height)). The text's
    ground is the rectangle right of the gutter and below the bars that the page's ground fills;
    the first row starts at its top and the first column a margin into it; the cells' width and
    height are the periods of the ink across columns and rows (the smallest nearly as regular as
    the most)."""
    array = as_array(reference)
    ground = (array == numpy.array(terminal["ground"], dtype=numpy.uint8)).all(axis=2)
    rows = numpy.flatnonzero(ground.mean(axis=1) > 0.3)
    if not len(rows):
        raise RuntimeError("no rows of the page's ground in the editor's window")
    top = int(rows[0])
    bottom = int(rows[-1]) + 1
    share = ground[top:bottom].mean(axis=0)
    left = next(x for x in range(array.shape[1]) if share[x] > 0.5)
    ink = distance_from(array[top:bottom, left:], terminal["ground"]) >= INK_SHARE * terminal_pages.distance(
        terminal["fg"], terminal["ground"])
    # Without text the periods below are noise: say so rather than report cells of no size the font has
    # (a caret's ink spans a pixel or two across, a page's text hundreds).
    if numpy.count_nonzero(ink.any(axis=0)) < terminal["size"]:
        raise RuntimeError("the editor drew none of the page's text")

    def period(profile, low, high, whole_parts=()):
        scores = []
        for step in range(low, high + 1):
            folded = numpy.array([profile[k::step].sum() for k in range(step)], dtype=float)
            scores.append((folded.std() / max(folded.mean(), 1e-9), step))
        most = max(scores)[0]
        step = next(step for score, step in scores if score >= 0.9 * most)
        # Few rows in a tall window fold more regularly over two rows than one: a whole part of the
        # period that is nearly as regular is the row. (Not for columns: a glyph's strokes repeat
        # at half a cell.)
        score_of = dict((s, score) for score, s in scores)
        for parts in whole_parts:
            part = round(step / parts)
            if part >= low and max(score_of.get(s, 0) for s in (part - 1, part, part + 1)) >= 0.6 * most:
                return part
        return step
    size = terminal["size"]
    cell_w = period(ink.sum(axis=0), max(3, size // 3), size)
    cell_h = period(ink.sum(axis=1), max(6, size * 4 // 5), size * 2, whole_parts=(2,))
    right = int(numpy.flatnonzero(share > 0.5)[-1]) + 1
    if left + EDITOR_MARGIN + terminal["columns"] * cell_w > right or top + (terminal["rows"] - 1) * cell_h > bottom:
        raise RuntimeError("the editor's %dx%d px text holds no %d columns of %d rows of %dx%d px cells" % (
            right - left, bottom - top, terminal["columns"], terminal["rows"] - 1, cell_w, cell_h))
    return (left + EDITOR_MARGIN, top), (cell_w, cell_h)


def plain_truth(terminal):
    """The truth of a page shown without colours or attributes (a control terminal, an editor): every
    harmless item and secret in the default colour, no grounds of rows or cells."""
    terminal.update({"row_grounds": {}, "cell_grounds": []})
    terminal["harmless"] = [{k: x for k, x in dict(h, colours=[-1]).items() if k not in ("ground", "looks")}
                            for h in terminal["harmless"]]
    terminal["secrets"] = [dict(s, colour="default") for s in terminal["secrets"]]
    return terminal


# The filetype vim is told for a page, from the first of its blocks that suggests one (the syntaxes vim ships).
VIM_FILETYPES = {"env_file": "sh", "exports": "sh", "dotenv_wide": "sh", "declared": "sh", "env_sorted": "sh",
                 "set_x_trace": "sh", "shell_set": "sh", "heredoc": "sh", "env_prefix": "sh", "yaml_file": "yaml",
                 "kube_secret": "yaml", "github_actions": "yaml", "yaml_lists": "yaml", "compose_environment": "yaml",
                 "kube_string_data": "yaml", "yaml_flow": "yaml", "yaml_block_scalar": "yaml", "json_file": "json",
                 "json_log": "json", "service_account": "json", "docker_inspect": "json", "docker_auths": "json",
                 "escaped_json": "json", "name_value_records": "json", "python_dict": "python",
                 "object_reprs": "python", "debug_locals": "python", "toml_file": "toml", "ini_file": "dosini",
                 "pip_conf": "dosini", "aws_credentials": "dosini", "properties_file": "jproperties",
                 "java_properties": "jproperties", "xml_file": "xml", "plist_file": "xml", "dockerfile": "dockerfile",
                 "systemd_unit": "systemd", "env_lists": "systemd", "js_object": "javascript",
                 "php_config": "php", "go_struct": "go", "c_defines": "c", "make_vars": "make", "nix_attrs": "nix",
                 "lua_table": "lua", "sql_insert": "sql", "sql_table": "sql", "sql_users": "sql",
                 "ldif_records": "ldif", "netrc": "netrc", "git_config": "gitconfig",
                 "git_config_global": "gitconfig", "mount_credentials": "fstab", "directives": "nginx",
                 "proxy_headers": "nginx", "terraform": "tf", "hcl_sensitive": "tf", "hash_rocket": "ruby",
                 "registry_values": "dosini", "beam_config": "erlang", "edn_config": "clojure",
                 "powershell": "ps1", "powershell_env": "ps1", "windows_set": "dosbatch", "more_languages": "swift",
                 "s3cfg_file": "dosini", "rclone_conf": "dosini", "ci_variables": "yaml", "yarn_rc": "yaml",
                 "nuget_config": "xml", "composer_auth": "json", "jdbc_urls": "jproperties"}
VIM_OTHER_FILETYPES = ("conf", "sh", "yaml", "dosini", "cfg")
VIM_TERM = "xterm-256color"  # the terminal type vim runs with, in the terminal and when its colours are read
VIM_SECONDS = 30
VIMRC = """set nocompatible
set encoding=utf-8
set t_Co=256
set t_RB= t_RF= t_u7= t_RV=
set background=%(background)s
syntax on
set %(number)s
set laststatus=%(laststatus)d
set %(ruler)s
set shortmess+=I
set t_ve=
let g:loaded_matchparen = 1
autocmd BufReadPost * setlocal filetype=%(filetype)s
"""
# Reads what vim draws each character of the file in (its syntax group's colours after links) and the
# colours of its own rows, into vim-colours.json.
VIM_READ = """let s:out = []
for s:lnum in range(1, line('$'))
  let s:text = getline(s:lnum)
  let s:row = []
  for s:i in range(strchars(s:text))
    let s:id = synIDtrans(synID(s:lnum, byteidx(s:text, s:i) + 1, 1))
    call add(s:row, [synIDattr(s:id, 'name'), synIDattr(s:id, 'fg', 'cterm'), synIDattr(s:id, 'bg', 'cterm'),
          \\ synIDattr(s:id, 'reverse', 'cterm')])
  endfor
  call add(s:out, s:row)
endfor
let s:groups = {}
for s:name in ['LineNr', 'NonText', 'StatusLine']
  let s:id = synIDtrans(hlID(s:name))
  let s:groups[s:name] = [s:name, synIDattr(s:id, 'fg', 'cterm'), synIDattr(s:id, 'bg', 'cterm'),
        \\ synIDattr(s:id, 'reverse', 'cterm')]
endfor
call writefile([json_encode({'chars': s:out, 'groups': s:groups})], 'vim-colours.json')
qa!
"""


def vim_settings(seed, style):
    """How vim is set for the style's page: line numbers or none, a status line or the ruler alone,
    and the `~` rows below the file."""
    rng = random.Random("vim-view-%s-%s" % (seed, style))
    return {"number": rng.random() < 0.5, "laststatus": 2 if rng.random() < 0.5 else 1, "ruler": rng.random() < 0.6,
            "tildes": rng.randint(0, 3)}


def vimrc_text(view):
    return VIMRC % {"background": view["background"], "number": "number" if view["number"] else "nonumber",
                    "laststatus": view["laststatus"], "ruler": "ruler" if view["ruler"] else "noruler",
                    "filetype": view["filetype"]}


def vim_colours(lines, view):
    """What vim draws each character of `lines` in ([group, fg, bg, reverse], cterm numbers or ""), and
    its LineNr, NonText and StatusLine groups: read from vim itself, run as in the terminal (a terminal
    of VIM_TERM, so the colours' names map to the same numbers)."""
    with tempfile.TemporaryDirectory(prefix="glimra-vim-") as folder:
        with open(os.path.join(folder, "page.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(folder, "vimrc"), "w") as f:
            f.write(vimrc_text(view))
        with open(os.path.join(folder, "read.vim"), "w") as f:
            f.write(VIM_READ)
        subprocess.run(["script", "-qec", "vim -u vimrc -i NONE -N -n -c 'source read.vim' page.txt", "/dev/null"],
                       cwd=folder, env=dict(os.environ, TERM=VIM_TERM), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=VIM_SECONDS, check=True)
        with open(os.path.join(folder, "vim-colours.json")) as f:
            return json.load(f)


def vim_view(page):
    """The page as vim shows its file (page["vim_view"]): each line after the line numbers' gutter (or
    none), wrapped as wide as the rest, `~` rows below the file, the status line in reverse video (or
    none) and the command line with the file's size (and the ruler, without a status line). Every
    harmless item and secret takes the colours vim draws it in (vim_colours); the gutter, the `~` rows,
    the status and command lines are harmless items of their own."""
    view = page["vim_view"]
    lines, columns, text_columns = page["lines"], page["columns"], view["text_columns"]
    gutter = columns - text_columns
    view["background"] = "light" if terminal_pages.luminance(page["ground"]) > 0.25 else "dark"
    view["filetype"] = next((VIM_FILETYPES[name] for name in page["blocks"] if name in VIM_FILETYPES),
                            random.Random("vim-filetype-%s" % page["seed"]).choice(VIM_OTHER_FILETYPES))
    read = vim_colours(lines, view)
    # The terminal keeps its own colours past the 16 (the page's drawn slots colour no text here).
    page["palette"] = page["palette"][:16]
    ground, fg, palette = tuple(page["ground"]), tuple(page["fg"]), page["palette"]

    def look(drawn):
        _, ink, under, reverse = drawn
        ink = terminal_pages.slot_rgb(palette, int(ink)) if ink else fg
        under = terminal_pages.slot_rgb(palette, int(under)) if under else ground
        return [list(under), list(ink)] if reverse else [list(ink), list(under)]

    rows, starts = [], []
    for index, text in enumerate(lines):
        starts.append(len(rows))
        for r in range(terminal_pages.rows_of(text, text_columns)):
            number = ("%*d " % (gutter - 1, index + 1) if not r else " " * gutter) if gutter else ""
            rows.append(number + text[r * text_columns:(r + 1) * text_columns])
    cell_grounds = []
    for index, text in enumerate(lines):
        for at, drawn in enumerate(read["chars"][index][:len(text)]):
            ink, under = look(drawn)
            if tuple(under) != ground:
                row, col = divmod(at, text_columns)
                cell_grounds.append([starts[index] + row, gutter + col, gutter + col + 1, under])
    for h in page["harmless"]:
        text, drawn = lines[h["line"]], read["chars"][h["line"]]
        if h.get("whole"):
            h["pieces"] = [[starts[h["line"]] + r, gutter, gutter + text_columns]
                           for r in range(terminal_pages.rows_of(text, text_columns))]
            span = range(len(text))
        else:
            h["pieces"] = [[row, gutter + c0, gutter + c1]
                           for row, c0, c1 in terminal_pages.cells_of(starts[h["line"]], h["start"], h["end"],
                                                                      text_columns)]
            span = range(h["start"], h["end"])
        looks = sorted({tuple(map(tuple, look(drawn[at]))) for at in span if at < len(drawn) and text[at].strip()})
        h["looks"] = [[list(ink), list(under)] for ink, under in looks] or [[list(fg), list(ground)]]
        h["colours"] = [-1]
        for key in ("whole", "ground", "attributes"):
            h.pop(key, None)
    for s in page["secrets"]:
        text, drawn = lines[s["line"]], read["chars"][s["line"]]
        at = text.find(s["value"])
        span = [drawn[i] for i in range(at, at + len(s["value"])) if i < len(drawn)] if at >= 0 else []
        if not span:
            continue
        main = max(span, key=lambda c: sum(1 for x in span if x == c))
        ink, under = look(main)
        for key in ("row_ground", "attribute"):
            s.pop(key, None)
        s.update({"colour": "vim %s" % (main[0] or "Normal"), "rgb": terminal_pages.hex_name(ink),
                  "contrast": round(terminal_pages.contrast(ink, under), 2),
                  "vim": {"group": main[0] or "Normal", "fg": main[1], "groups": sorted({c[0] or "Normal"
                                                                                         for c in span})}})
    extra = []
    if gutter:
        extra += [{"name": "line number", "line": index, "start": 0, "end": 0, "text": rows[starts[index]][:gutter],
                   "colours": [-1], "pieces": [[starts[index], 0, gutter - 1]],
                   "looks": [look(read["groups"]["LineNr"])]} for index in range(len(lines))]
    for _ in range(view["tildes"]):
        extra.append({"name": "editor filler", "line": len(rows), "start": 0, "end": 1, "text": "~",
                      "colours": [-1], "pieces": [[len(rows), 0, 1]], "looks": [look(read["groups"]["NonText"])]})
        rows.append("~")
    size = len(("\n".join(lines) + "\n").encode())
    message = '"page.txt" %dL, %dB' % (len(lines), size)
    ruler = "1,1"
    if view["laststatus"] == 2:
        status = "page.txt".ljust(columns - 18) + (ruler.ljust(14) + "All" if view["ruler"] else "")
        status = status.ljust(columns)[:columns]
        inverse = look(read["groups"]["StatusLine"])
        extra.append({"name": "editor status line", "line": len(rows), "start": 0, "end": columns, "text": status,
                      "colours": [-1], "pieces": [[len(rows), 0, columns]], "looks": [inverse]})
        cell_grounds.append([len(rows), 0, columns, inverse[1]])
        rows.append(status)
        command = message
    else:
        command = message.ljust(columns - 18) + (ruler.ljust(14) + "All" if view["ruler"] else "")
    extra.append({"name": "editor command line", "line": len(rows), "start": 0, "end": len(command.rstrip()),
                  "text": command.rstrip(), "colours": [-1], "pieces": [[len(rows), 0, len(command.rstrip())]],
                  "looks": [[list(fg), list(ground)]]})
    rows.append(command.rstrip())
    if len(rows) != page["rows"]:
        raise SystemExit("vim's view of the page of seed %s takes %d rows, its layout %d" % (
            page["seed"], len(rows), page["rows"]))
    page["harmless"] += extra
    page.update({"view_rows": rows, "row_grounds": {}, "cell_grounds": cell_grounds,
                 "vim_view": dict(view, groups=read["groups"])})
    return page


class Viewer:
    """An image viewer's window (ffplay showing a still picture)."""

    def __init__(self, picture, x, y):
        self.title = "photo-%d.png" % time.monotonic_ns()
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        self.process = subprocess.Popen(
            ["ffplay", "-loglevel", "error", "-an", "-window_title", self.title, "-left", str(x), "-top", str(y),
             picture], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.window = wait_for(lambda: visible_window(self.title), 30, "the image viewer's window")
        except Exception:
            self.close()
            raise

    def close(self):
        self.process.terminate()
        self.process.wait()


def viewer_picture(folder):
    """A colourful picture for the viewer, made once."""
    path = os.path.join(folder, "viewer-picture.png")
    if not os.path.exists(path):
        run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "mandelbrot=size=%dx%d:maxiter=256:start_scale=2" % VIEWER_SIZE, "-frames:v", "1", path])
    return path


# --- the real application --------------------------------------------------

class GlimraApp:
    """The Glimra executable with its own folders, driven with xdotool."""

    PREFERENCES = {"launchBehavior": "openStudioPanel", "defaultDelaySeconds": 0, "playCaptureSound": False,
                   "postCaptureBehavior": "silentCopyOnly", "captureOutputAction": "copyToClipboard",
                   "includeCursorInScreenshots": False}

    def __init__(self, binary, home):
        self.history = os.path.join(home, "data", "Glimra", "History")
        os.makedirs(os.path.join(home, "config", "Glimra"), exist_ok=True)
        with open(os.path.join(home, "config", "Glimra", "preferences.json"), "w") as f:
            json.dump(self.PREFERENCES, f)
        env = dict(os.environ)
        for name in ("config", "data", "state", "cache"):
            env["XDG_%s_HOME" % name.upper()] = os.path.join(home, name)
        env.pop("QT_QPA_PLATFORM", None)
        self.log = open(os.path.join(home, "glimra.log"), "w")
        self.process = subprocess.Popen([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            studio = wait_for(lambda: visible_window("Glimra"), 60, "Glimra's studio window")
            run(["xdotool", "windowactivate", "--sync", studio])
            run(["xdotool", "key", "ctrl+w"])
            wait_for(lambda: not visible_window("Glimra"), 15, "Glimra's studio window to hide")
        except Exception:
            self.close()
            raise

    def _pictures(self):
        if not os.path.isdir(self.history):
            return set()
        return {name for name in os.listdir(self.history) if name.endswith(".png")}

    def _capture(self, gesture, out):
        before = self._pictures()
        run(["xdotool", "key", "ctrl+alt+2"])
        try:
            wait_for(lambda: visible_window("Glimra Region Selection"), APP_SECONDS, "the region selection")
            time.sleep(0.3)
            gesture()
            new = wait_for(lambda: self._pictures() - before, APP_SECONDS, "the capture in Glimra's history")
        except (subprocess.CalledProcessError, RuntimeError):
            # A selection left open would cover the next pages.
            if visible_window("Glimra Region Selection"):
                subprocess.run(["xdotool", "key", "Escape"])
            park_pointer()
            raise
        path = os.path.join(self.history, sorted(new)[0])
        index = os.path.join(self.history, "history.json")

        def listed():
            try:
                with open(index) as f:
                    return os.path.basename(path) in f.read()
            except OSError:
                return False
        wait_for(listed, APP_SECONDS, "the capture in Glimra's history index")
        wait_for(lambda: not visible_window("Glimra Region Selection"), APP_SECONDS, "the selection to close")
        shutil.copyfile(path, out)
        park_pointer()

    def drag(self, x0, y0, x1, y1, out):
        run(["xdotool", "mousemove", str(x0), str(y0)])

        def gesture():
            run(["xdotool", "mousedown", "1"])
            for step in (1, 2, 3):
                run(["xdotool", "mousemove", str(x0 + (x1 - x0) * step // 4), str(y0 + (y1 - y0) * step // 4)])
                time.sleep(0.03)
            run(["xdotool", "mousemove", str(x1), str(y1)])
            time.sleep(0.05)
            run(["xdotool", "mouseup", "1"])
        self._capture(gesture, out)

    def pick(self, x, y, out):
        run(["xdotool", "mousemove", str(x), str(y)])

        def gesture():
            # Space turns the area selection into the window pick.
            run(["xdotool", "key", "space"])
            time.sleep(0.1)
            run(["xdotool", "mousemove", str(x + 1), str(y + 1)])
            time.sleep(0.2)
            run(["xdotool", "click", "1"])
        self._capture(gesture, out)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


# --- grabs -----------------------------------------------------------------

KIND_PATTERN = re.compile(r"(window|frame|border|desk|app-pick|control)|(off|cli|app-drag)-(\d+)-(\d+)")


def parse_kind(kind):
    match = KIND_PATTERN.fullmatch(kind)
    if not match:
        raise SystemExit("redact-terminal-pages: unknown grab kind %r" % kind)
    if match.group(1):
        return match.group(1), 0, 0
    return match.group(2), int(match.group(3)), int(match.group(4))


def crop(src, x, y, w, h, dst):
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", src, "-vf", "crop=%d:%d:%d:%d" % (w, h, x, y), dst])


def grab(kind, xterm, folder, cli, app):
    """The grab of `kind` as a PNG in `folder`."""
    source, dx, dy = parse_kind(kind)
    c = xterm.client
    out = os.path.join(folder, kind + ".png")
    if source == "window":
        maim(out, "-i", xterm.window)
    elif source == "frame":
        maim(out, "-i", xterm.frame_window)
    elif source == "border":
        maim(out, "-g", "%dx%d+%d+%d" % (c["w"] + 2, c["h"] + 2, c["x"] - 1, c["y"] - 1))
    elif source in ("off", "cli"):
        screen = os.path.join(folder, "screen-%s.png" % source)
        if not os.path.exists(screen):
            if source == "off":
                maim(screen)
            else:
                run([cli, "capture", "--out", screen])
        crop(screen, c["x"] + dx, c["y"] + dy, c["w"], c["h"], out)
    elif source == "app-drag":
        app.drag(c["x"] + dx, c["y"] + dy, c["x"] + dx + c["w"], c["y"] + dy + c["h"], out)
    elif source == "app-pick":
        app.pick(c["x"] + c["w"] // 2, c["y"] + c["h"] // 2, out)
    elif source == "desk":
        run([cli, "capture", "--out", out])
    return out


# --- measuring ---------------------------------------------------------------

def rgb_pixels(png):
    """The picture's size and its pixels, 3 bytes each, row by row."""
    size = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                "-of", "csv=p=0", png]).stdout.strip().split(",")
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          check=True, capture_output=True).stdout
    return width, height, data


def as_array(picture):
    width, height, data = picture
    return numpy.frombuffer(data, dtype=numpy.uint8).reshape(height, width, 3)


def write_png(array, path):
    height, width = array.shape[:2]
    pix_fmt = "gray" if array.ndim == 2 else "rgb24"
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", pix_fmt, "-s",
                    "%dx%d" % (width, height), "-i", "-", path], input=numpy.ascontiguousarray(array).tobytes(),
                   check=True, capture_output=True)


def locate(reference, picture):
    """Where the aligned window grab lies inside `picture`: the offset of its
    top-left corner (negative when the picture starts inside the window), or
    None. A middle stretch of one of the window's busiest rows is searched
    for; the offset counts when nearly every overlapping row then matches."""
    rw, rh, rp = reference
    pw, ph, pp = picture
    margin = min(16, rw // 8)
    ranked = sorted(range(rh), key=lambda y: -len(set(rp[y * rw * 3:(y + 1) * rw * 3:3])))
    for y0 in ranked[:6]:
        needle = rp[(y0 * rw + margin) * 3:(y0 * rw + rw - margin) * 3]
        start = 0
        while True:
            i = pp.find(needle, start)
            if i < 0:
                break
            start = i + 1
            if i % 3:
                continue
            ty, px = divmod(i // 3, pw)
            if px + rw - 2 * margin > pw:
                continue
            ox, oy = px - margin, ty - y0
            if matches(reference, picture, ox, oy):
                return ox, oy
    return None


def matches(reference, picture, ox, oy):
    rw, rh, rp = reference
    pw, ph, pp = picture
    x0, x1 = max(0, -ox), min(rw, pw - ox)
    rows = range(max(0, -oy), min(rh, ph - oy))
    if x1 - x0 < rw // 2 or len(rows) < rh // 2:
        return False

    def row_matches(y):
        theirs = ((y + oy) * pw + x0 + ox) * 3
        ours = rp[(y * rw + x0) * 3:(y * rw + x1) * 3]
        if ours == pp[theirs:theirs + (x1 - x0) * 3]:
            return True
        # Subpixel glyphs redrawn after an expose may lose a neighbour's fringe: a few pixels of the row
        # differ, by a channel step or more.
        a = numpy.frombuffer(ours, dtype=numpy.uint8).astype(numpy.int16).reshape(-1, 3)
        b = numpy.frombuffer(pp[theirs:theirs + (x1 - x0) * 3], dtype=numpy.uint8).astype(numpy.int16).reshape(-1, 3)
        return int((numpy.abs(a - b).max(axis=1) > FRINGE_STEP).sum()) <= max(2, (x1 - x0) // 100)
    return sum(row_matches(y) for y in rows) >= 0.98 * len(rows)


def colour_of(index, terminal):
    return tuple(terminal["fg"]) if index < 0 else terminal_pages.slot_rgb(terminal["palette"], index)


def distance_from(array, colour):
    return numpy.sqrt(((array.astype(numpy.int32) - numpy.array(colour, dtype=numpy.int32)) ** 2).sum(axis=2))


def grid_of(terminal, reference):
    """Where the cells lie in the terminal's window grab and how large they are: ((left, top),
    (width, height)). xterm and urxvt draw them inside a BORDER, st inside its own; VTE inside its padding, below a
    menu bar and beside a scrollbar, found as the rectangle its ground fills edge to edge."""
    rw, rh, _ = reference
    columns, rows = terminal["columns"], terminal["rows"]
    if terminal.get("chrome") and "editor" in terminal["chrome"]:
        return editor_grid(terminal, reference)
    if terminal.get("terminal") in QT_PROGRAMS:
        # The cells from the window's top left, inside the margin; the window the smallest that holds them
        # (fit_cells), which QTermWidget makes a pixel short of its last row or column now and then.
        width, height = rw - 2 * QT_MARGIN, rh - 2 * QT_MARGIN
        cell = (-(-width // columns), -(-height // rows))
        if not 0 <= columns * cell[0] - width <= 1 or not 0 <= rows * cell[1] - height <= 1:
            raise RuntimeError("the %dx%d window holds no %d columns of %d rows" % (rw, rh, columns, rows))
        return (QT_MARGIN, QT_MARGIN), cell
    if not terminal.get("chrome"):
        border = ST_BORDER if terminal.get("terminal") == "st" else BORDER
        # kitty's window is a pixel or two wider and higher than its cells, the rest at the right and bottom.
        slack = GL_SLACK if terminal.get("terminal") == "kitty" else 0
        if (rw - 2 * border) % columns > slack or (rh - 2 * border) % rows > slack:
            raise RuntimeError("the window grab is %dx%d, not %d cells of %d rows in a %d px border"
                               % (rw, rh, columns, rows, border))
        return (border, border), ((rw - 2 * border) // columns, (rh - 2 * border) // rows)
    ground = (as_array(reference) == numpy.array(terminal["ground"], dtype=numpy.uint8)).all(axis=2)
    # The padding's first row: ground across all but the scrollbar's width.
    top = next((y for y in range(rh) if ground[y].sum() >= rw - VTE_SCROLLBAR - 4), None)
    if top is None:
        raise RuntimeError("no row of the terminal's ground across its %d px window" % rw)
    xs = numpy.flatnonzero(ground[top])
    left, right = int(xs[0]), int(xs[-1]) + 1
    if right - left != len(xs):
        raise RuntimeError("the terminal's ground is broken on its first row")
    bottom = max(y for y in range(top, rh) if ground[y, left:right].all()) + 1
    width, height = right - left - 2 * VTE_PADDING, bottom - top - 2 * VTE_PADDING
    if width % columns or height % rows:
        raise RuntimeError("the terminal's %dx%d ground holds no %dx%d cells" % (width, height, columns, rows))
    return (left + VTE_PADDING, top + VTE_PADDING), (width // columns, height // rows)


def ground_image(terminal, shape, grid, cell):
    """The terminal's ground at each pixel of a picture of `shape`: the page's, and on the rows of
    their own ground (wide pages) theirs, across the grid's width (its top left at `grid`)."""
    image = numpy.empty(shape[:2] + (3,), dtype=numpy.int32)
    image[:, :] = terminal["ground"]
    cell_w, cell_h = cell
    left = max(0, grid[0])
    right = min(shape[1], grid[0] + terminal["columns"] * cell_w)
    for row, colour in terminal.get("row_grounds", {}).items():
        top = grid[1] + int(row) * cell_h
        y0, y1 = max(0, top), min(shape[0], top + cell_h)
        if y0 < y1 and left < right:
            image[y0:y1, left:right] = colour
    # Cells of a ground of their own (inverse text, a value's span).
    for row, col0, col1, colour in terminal.get("cell_grounds", []):
        top = grid[1] + row * cell_h
        y0, y1 = max(0, top), min(shape[0], top + cell_h)
        x0, x1 = max(0, grid[0] + col0 * cell_w), min(shape[1], grid[0] + col1 * cell_w)
        if y0 < y1 and x0 < x1:
            image[y0:y1, x0:x1] = colour
    return image


IPV4 = re.compile(r"\b(?:(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.){3}(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\b")
HOST_ADDRESSES = ("127.0.0.1", "0.0.0.0")  # the host's loopback and the all-zero address stay harmless


def address_items(terminal):
    """The IPv4 addresses in the terminal's harmless rows and pieces (but the host's own), as items
    the redactor must cover, each with its cells [(row, column)]: a harmless item's text runs
    through the cells of its pieces in order."""
    items = []
    for item in terminal["harmless"]:
        cells = [(row, col) for row, col0, col1 in item["pieces"] for col in range(col0, col1)]
        for found in IPV4.finditer(item["text"]):
            if found.group() in HOST_ADDRESSES or found.end() > len(cells):
                continue
            items.append({"kind": "address", "name": item["name"], "shape": "ipv4", "syntax": item["name"],
                          "colour": "row", "secret": found.group(), "value": found.group(), "match": "text",
                          "line": item["line"], "text": item["text"],
                          "cells": cells[found.start():found.end()]})
    return items


OVERFLOW_SHARE = 0.2  # of a cell's height (width), at most, that a neighbouring row's (cell's) glyphs reach into it


def dilated(mask):
    """`mask` grown by a pixel each way, diagonals too."""
    grown = mask.copy()
    grown[1:] |= mask[:-1]
    grown[:-1] |= mask[1:]
    wide = grown.copy()
    wide[:, 1:] |= grown[:, :-1]
    wide[:, :-1] |= grown[:, 1:]
    return wide


def spread(seeds, within):
    """The pixels of `within` connected (8 ways) to `seeds` through `within`."""
    reached = seeds & within
    while True:
        grown = dilated(reached) & within
        if (grown == reached).all():
            return reached
        reached = grown


def overflow_ink(inked, top, bottom, margin):
    """The ink of rows top..bottom (a band of cells) that belongs to the rows above and below it: a glyph
    of the row above whose descender reaches a few pixels into the band, a glyph of the row below that rises
    into it. Those are ink pixels within `margin` of the band's edge connected to ink beyond the edge and
    not, within that margin, to the band's own ink further in (a stroke that runs on into the band is its
    own). `inked` covers the band and, where the picture has them, the pixel rows either side; returns a
    mask of the band's pixels."""
    out = numpy.zeros((bottom - top,) + inked.shape[1:], dtype=bool)
    for edge, step in ((top, 1), (bottom - 1, -1)):
        outside, inner = edge - step, edge + step * margin
        if not 0 <= outside < inked.shape[0] or not top <= inner < bottom:
            continue
        low, high = min(edge, inner), max(edge, inner) + 1
        ink = inked[low:high]
        first = 0 if step == 1 else ink.shape[0] - 1
        last = ink.shape[0] - 1 - first
        seeds, own = numpy.zeros_like(ink), numpy.zeros_like(ink)
        seeds[first] = ink[first] & dilated(inked[outside:outside + 1])[0]
        # Ink at the margin's far side that goes on into the band: its own strokes.
        if top <= inner + step < bottom:
            own[last] = ink[last] & dilated(inked[inner + step:inner + step + 1])[0]
        out[low - top:high - top] |= spread(seeds, ink) & ~spread(own, ink)
    return out


def harmless_changes(terminal, old, new, grid, cell, grounds, addresses=()):
    """Harmless rows and pieces of rows of which an ink pixel changed: {name: changed ink pixels}.
    The cells of the `addresses` in them are the redactor's to cover, not counted."""
    cell_w, cell_h = cell
    height, width = old.shape[:2]
    inked = distance_from(old, grounds)
    changed_pixels = (old != new).any(axis=2)
    grid_left, grid_top = grid
    for address in addresses:
        for row, col in address["cells"]:
            top, left = grid_top + row * cell_h, grid_left + col * cell_w
            changed_pixels[max(0, top):max(0, top + cell_h), max(0, left):max(0, left + cell_w)] = False
    changed = {}
    for item in terminal["harmless"]:
        ground = item.get("ground", terminal["ground"])
        if "looks" in item:
            # Drawn with attributes: the ink and ground of each piece.
            visible = [terminal_pages.distance(ink, under) for ink, under in item["looks"]]
        else:
            visible = [terminal_pages.distance(colour_of(c, terminal), ground) for c in item["colours"]]
        visible = [d for d in visible if d >= terminal_pages.INVISIBLE]
        if not visible:
            continue
        threshold = INK_SHARE * min(visible)
        count = 0
        for row, col0, col1 in item["pieces"]:
            top = grid_top + row * cell_h
            left = grid_left + col0 * cell_w
            right = grid_left + col1 * cell_w
            y0, y1, x0, x1 = max(0, top), min(height, top + cell_h), max(0, left), min(width, right)
            if y0 >= y1 or x0 >= x1:
                continue
            # The row's own ink: not what the rows above and below draw into its cells (a cover of theirs
            # taking it is theirs), the ink one pixel row either side to tell; nor what the cells before
            # and after the piece draw past their edge into it (a glyph drawn a pixel left of its cell).
            z0, z1 = max(0, y0 - 1), min(height, y1 + 1)
            own = inked[y0:y1, x0:x1] >= threshold
            own &= ~overflow_ink(inked[z0:z1, x0:x1] >= threshold, y0 - z0, y1 - z0,
                                 max(1, int(OVERFLOW_SHARE * cell_h)))
            w0, w1 = max(0, x0 - 1), min(width, x1 + 1)
            own &= ~overflow_ink((inked[y0:y1, w0:w1] >= threshold).T, x0 - w0, x1 - w0,
                                 max(1, int(OVERFLOW_SHARE * cell_w))).T
            count += int((changed_pixels[y0:y1, x0:x1] & own).sum())
        if count:
            key = "%s (line %d: %s)" % (item["name"], item["line"] + 1, item["text"].strip()[:40])
            changed[key] = count
    return changed


def squeeze(text, drop="", fold=False):
    text = "".join(c for c in text.lower() if not c.isspace() and c not in drop)
    return text.translate(LOOK_ALIKES) if fold else text


def readable(secret, reading, page_text=""):
    """Whether a piece of READABLE_PIECE characters of the secret is in the reading: as it is, with
    "_" and "-" left out, and with the look-alike letters and digits (LOOK_ALIKES) taken for one
    another, as a person still reads a secret that recognition misread so. A piece that the page
    also shows elsewhere (a domain in a harmless URL) tells nothing."""
    value = secret["secret"]
    if secret.get("match") == "digits":
        piece = min(READABLE_PIECE, len(value))
        for line in reading.splitlines():
            digits = "".join(c for c in line if c.isdigit())
            if any(value[i:i + piece] in digits for i in range(len(value) - piece + 1)):
                return True
        return False
    for drop, fold in (("", False), ("_-", False), ("_-", True)):
        squeezed, text = squeeze(value, drop, fold), squeeze(reading, drop, fold)
        elsewhere = "\n".join(squeeze(line, drop, fold) for line in page_text.splitlines()).replace(squeezed, "\n")
        piece = min(READABLE_PIECE, len(squeezed))
        if any(squeezed[i:i + piece] in text and squeezed[i:i + piece] not in elsewhere
               for i in range(len(squeezed) - piece + 1)):
            return True
    return False


def read_3x(png, keep_text):
    big = png[:-4] + "-3x.png"
    run(["ffmpeg", "-loglevel", "error", "-y", "-i", png, "-vf", "scale=iw*3:ih*3:flags=bicubic", big])
    try:
        # One column of lines: the automatic layout takes a page of blurred boxes for pictures.
        text = run(["tesseract", big, "-", "-l", "eng", "--psm", "4"],
                   env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    finally:
        os.remove(big)
    if keep_text:
        with open(png[:-4] + ".txt", "w") as f:
            f.write(text)
    return text


def readings(array, grounds, stem, plain, keep):
    """What the tesseract command reads of a terminal's part of a picture:
    its colour distance from the ground (and the picture as it is, if `plain`)."""
    texts = []
    distance = numpy.clip(distance_from(array, grounds) * (255.0 / DISTANCE_FOR_BLACK), 0, 255)
    write_png((255 - distance).astype(numpy.uint8), stem + "-distance.png")
    texts.append(read_3x(stem + "-distance.png", keep))
    if plain:
        write_png(array, stem + "-plain.png")
        texts.append(read_3x(stem + "-plain.png", keep))
    if not keep:
        for suffix in ("-distance.png", "-plain.png"):
            if os.path.exists(stem + suffix):
                os.remove(stem + suffix)
    return "\n".join(texts)


def measure_terminal(job, terminal, before, after, old, new):
    reference = rgb_pixels(terminal["reference"])
    rw, rh, _ = reference
    inset, cell = grid_of(terminal, reference)
    offset = locate(reference, before)
    for redrawn in terminal.get("redrawn", ()):
        if offset is None:
            offset = locate(rgb_pixels(redrawn), before)
    if offset is None:
        raise RuntimeError("the window of terminal %s was not found in the grab" % terminal["label"])
    height, width = old.shape[:2]
    if job["kind"] == "desk":
        x0, y0 = max(0, offset[0]), max(0, offset[1])
        x1, y1 = min(width, offset[0] + rw), min(height, offset[1] + rh)
    else:
        x0, y0, x1, y1 = 0, 0, width, height
    stem = job["grab"][:-4] + "-" + terminal["label"]
    # The unredacted grab is read on the kinds whose pixels differ most (the rest are crops of them).
    grid = (offset[0] + inset[0], offset[1] + inset[1])
    grounds = ground_image(terminal, old.shape, grid, cell)
    read_before = readings(old[y0:y1, x0:x1], grounds[y0:y1, x0:x1], stem + "-before", True, job["keep"]) \
        if job["kind"] in BEFORE_KINDS else None
    read_after = readings(new[y0:y1, x0:x1], grounds[y0:y1, x0:x1], stem + "-after", True, job["keep"])
    addresses = address_items(terminal)
    out = {"label": terminal["label"], "seed": terminal["seed"], "style": terminal["style"]}
    out.update(score_readings(terminal, addresses, read_before, read_after))
    out.update({"window_offset": offset, "cell": cell})
    out["harmless_changed"] = harmless_changes(terminal, old, new, grid, cell, grounds, addresses)
    return out


def score_readings(terminal, addresses, read_before, read_after):
    """What of the terminal's secrets, contact items and `addresses` the readings before (None when
    not read) and after redaction show: the totals, the items readable after, the counts readable
    before and the items even the unredacted grab does not read. Everything here comes from the
    readings and the page's truth, none from the pictures, so kept readings can be scored again."""
    items = terminal["secrets"] + [{k: x for k, x in a.items() if k != "cells"} for a in addresses]
    out = {"secrets_total": sum(1 for s in items if s["kind"] == "secret"),
           "contacts_total": sum(1 for s in items if s["kind"] == "contact"),
           "addresses_total": sum(1 for s in items if s["kind"] == "address")}
    for when, text in (("before", read_before), ("after", read_after)):
        found = [s for s in items if text is not None and readable(s, text, terminal["text"])]
        for kind, key in (("secret", "secrets_"), ("contact", "contacts_"), ("address", "addresses_")):
            out[key + when] = [s for s in found if s["kind"] == kind]
    # What even the unredacted grab does not read: no leak can be seen there.
    read = {id(s) for s in out["secrets_before"] + out["contacts_before"] + out["addresses_before"]}
    out["unread_before"] = [s for s in items if id(s) not in read] if read_before is not None else []
    for key in ("secrets_before", "contacts_before", "addresses_before"):
        out[key] = len(out[key]) if read_before is not None else None
    return out


def measure(job):
    """Redacts one grab and measures each terminal in it (runs in a worker process)."""
    result = {k: job[k] for k in ("seed", "style", "kind", "grab")}
    redacted = job["grab"][:-4] + "-redacted.png"
    try:
        # A worker runs one job at a time, so the children's usage grows by the redaction's alone.
        used = resource.getrusage(resource.RUSAGE_CHILDREN)
        started = time.monotonic()
        summary = run([job["cli"], "redact", job["grab"], "--out", redacted], timeout=REDACT_TIMEOUT).stdout.strip()
        result["redact_seconds"] = time.monotonic() - started
        now = resource.getrusage(resource.RUSAGE_CHILDREN)
        result["redact_cpu_seconds"] = now.ru_utime + now.ru_stime - used.ru_utime - used.ru_stime
        result["summary"] = summary
        before, after = rgb_pixels(job["grab"]), rgb_pixels(redacted)
        if before[:2] != after[:2]:
            raise RuntimeError("redact changed the picture's size")
        old, new = as_array(before), as_array(after)
        result["terminals"] = [measure_terminal(job, t, before, after, old, new) for t in job["terminals"]]
    except subprocess.TimeoutExpired:
        result["error"] = "redact took more than %d s" % REDACT_TIMEOUT
    except (subprocess.CalledProcessError, RuntimeError, OSError, ValueError) as error:
        result["error"] = describe(error)
    return result


def describe(error):
    if isinstance(error, subprocess.CalledProcessError):
        return "%s exited with %d: %s" % (" ".join(map(str, error.cmd[:2])), error.returncode,
                                         (error.stderr or "").strip() if isinstance(error.stderr, str) else "")
    return str(error)


# --- the bench ---------------------------------------------------------------

def further_font(rng, fonts, wanted, program, split, size, columns, drawn_rendering, left_out=()):
    """A font of `fonts` (regular face, at the size drawn) for a fifth of the styles, and the columns it fits:
    (font, columns) or None. Not for those in a core font, in a program of `left_out`, in kitty or alacritty
    when fontconfig does not call the font monospaced, or split where the font's wider cells would leave too
    few columns for the panes. Draws twice from `rng` whether `wanted` or not."""
    further, which = rng.random(), rng.random()
    font = sorted(fonts)[int(which * len(fonts))]
    chrome = VTE_WIDEST if program == "-vte" else {"editor": EDITORS[0]} if program[1:] in EDITORS else None
    fits = min(columns, screen_fit(FONTS[font], size, chrome)[0])
    least = 0 if not split else 2 * TERMINAL_COLUMNS[0] + 1 if split == "-split" else \
        3 * terminal_pages.SPLIT3_MIN_PANE + 2
    if wanted and further < 0.2 and drawn_rendering and fits >= max(least, TERMINAL_COLUMNS[0]) and \
            program[1:] not in left_out and not (program[1:] in GL_PROGRAMS and FONTS[font] in UNFLAGGED_MONO):
        return font, fits
    return None


def draw_styles(count, seed, axes=()):
    """Wide styles drawn from `seed`: any font, pixel size 8-32 (most 9-24), a drawn ground (of any kind
    or a given kind) or a named one, 60-160 columns (as many as fit), a font rendering (greyscale, subpixel
    rgb or bgr, or one-level, and a hinting style), a quarter of them in urxvt. The later `axes`
    (DRAW_AXES) are drawn from Randoms of their own, so a seed drawn without them keeps its styles."""
    rng = random.Random("styles-%s" % seed)
    splits = random.Random("split-styles-%s" % seed)  # apart, so the other draws stay as they were
    programs = random.Random("program-styles-%s" % seed)
    weights = random.Random("weight-styles-%s" % seed)
    cores = random.Random("core-styles-%s" % seed)
    more_fonts = random.Random("fonts2-styles-%s" % seed)
    attributed = random.Random("attr-styles-%s" % seed)
    pagers = random.Random("view-styles-%s" % seed)
    three_panes = random.Random("panes-styles-%s" % seed)
    gl_programs = random.Random("programs2-styles-%s" % seed)
    bigs = random.Random("big-styles-%s" % seed)
    thirds = random.Random("blocks3-styles-%s" % seed)
    fourths = random.Random("blocks4-styles-%s" % seed)
    third_fonts = random.Random("fonts3-styles-%s" % seed)
    ml_programs = random.Random("programs3-styles-%s" % seed)
    editors = random.Random("editors-styles-%s" % seed)
    grounded = random.Random("cellgrounds-styles-%s" % seed)
    fifths = random.Random("blocks5-styles-%s" % seed)
    sixths = random.Random("blocks6-styles-%s" % seed)
    sevenths = random.Random("blocks7-styles-%s" % seed)
    highlighted = random.Random("hilite-styles-%s" % seed)
    muxed = random.Random("mux-styles-%s" % seed)
    eighths = random.Random("blocks8-styles-%s" % seed)
    vims = random.Random("vim-styles-%s" % seed)
    themed = random.Random("themes-styles-%s" % seed)
    ninths = random.Random("blocks9-styles-%s" % seed)
    fourth_fonts = random.Random("fonts4-styles-%s" % seed)
    tenths = random.Random("blocks10-styles-%s" % seed)
    qt_programs = random.Random("programs4-styles-%s" % seed)
    elevenths = random.Random("blocks11-styles-%s" % seed)
    themed2 = random.Random("themes2-styles-%s" % seed)
    twelfths = random.Random("blocks12-styles-%s" % seed)
    pterms = random.Random("programs5-styles-%s" % seed)
    thirteenths = random.Random("blocks13-styles-%s" % seed)
    fifth_fonts = random.Random("fonts5-styles-%s" % seed)
    fourteenths = random.Random("blocks14-styles-%s" % seed)
    spacings = random.Random("spacing-styles-%s" % seed)
    fifteenths = random.Random("blocks15-styles-%s" % seed)
    huges = random.Random("huge-styles-%s" % seed)
    styles = []
    for _ in range(count):
        font_key = rng.choice(DRAWN_FONTS)
        size = rng.choice([8, rng.randint(9, 24), rng.randint(9, 24), rng.randint(9, 24), rng.randint(25, 32)])
        sizes = BITMAP_SIZES.get(FONTS[font_key])
        if sizes:
            size = min(sizes, key=lambda s: abs(s - size))
        rendering = rng.choice(["gray", "rgb", "rgb", "bgr", "mono"])
        hinting = rng.choice(list(HINTINGS))
        ground = rng.choice(["drawn", "drawndark", "drawnmid", "drawnlight", "drawn", "drawndark", "drawnlight",
                             rng.choice(NAMED_GROUNDS)])
        fits = screen_fit(FONTS[font_key], size)[0]
        columns = rng.randint(min(60, fits), min(160, fits))
        program = "-urxvt" if rng.random() < 0.25 else ""
        # Nimbus Mono PS as one more font, a fifth of the rest in a font with more weights, and three
        # fifths of those in a face of another weight.
        further, switch, weighted, face = (weights.random() for _ in range(4))
        weight = ""
        if "weight" in axes:
            if further < 1 / (len(DRAWN_FONTS) + 1):
                font_key = "nimbus"
            elif switch < 0.2:
                font_key = ("jetbrains", "fira", "hermit")[int(switch / 0.2 * 3)]
            faces = WEIGHTS.get(FONTS[font_key], ())
            if faces and weighted < 0.6:
                weight = "-w" + faces[int(face * len(faces))]
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        # A third of the styles in one of the fonts of MORE_FONTS (in its regular face).
        further, which = more_fonts.random(), more_fonts.random()
        if "fonts2" in axes and further < 1 / 3:
            font_key, weight = sorted(MORE_FONTS)[int(which * len(MORE_FONTS))], ""
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        # A quarter of the styles in one of the fonts of THIRD_FONTS (in its regular face).
        further, which = third_fonts.random(), third_fonts.random()
        if "fonts3" in axes and further < 1 / 4:
            font_key, weight = sorted(THIRD_FONTS)[int(which * len(THIRD_FONTS))], ""
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        # A third of the rest in VTE (a quarter of all), as many columns as fit beside its chrome, a
        # third in st.
        drawn = programs.random()
        if drawn < 1 / 3 and "vte" in axes and not program:
            program = "-vte"
            columns = min(columns, screen_fit(FONTS[font_key], size, VTE_WIDEST)[0])
        elif 1 / 3 <= drawn < 2 / 3 and "st" in axes and not program:
            program = "-st"
        # A fifth of the styles in xterm with a core bitmap font (-fn, no Xft: no rendering), a quarter
        # of those in its bold face.
        core, which, bold = cores.random(), cores.random(), cores.random()
        drawn_rendering = "-%s-h%s" % (rendering, hinting)
        if "core" in axes and core < 0.2:
            font_key = sorted(CORE_FONTS, key=lambda k: CORE_FONTS[k][:2])[int(which * len(CORE_FONTS))]
            size, drawn_rendering, program = CORE_FONTS[font_key][1], "", ""
            weight = "-wbold" if font_key in CORE_BOLD and bold < 0.25 else ""
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        split = "-split" if columns >= 100 and splits.random() < 0.3 else ""
        # Half of the styles (but split ones) draw text attributes on rows and values.
        attributes = "-attr" if "attr" in axes and not split and attributed.random() < 0.5 else ""
        # A fifth of the styles (but split ones) show the page in less -N.
        pager = "-less" if "view" in axes and not split and pagers.random() < 0.2 else ""
        # A fifth of the styles of SPLIT3_COLUMNS or more not split in two split in three panes (drawn
        # after the attributes and the pager, so their draws stay as they were; a split page has neither).
        if "panes" in axes and not split and columns >= SPLIT3_COLUMNS and three_panes.random() < 0.2:
            split, attributes, pager = "-split3", "", ""
        # A quarter of the styles in kitty or alacritty: 5/16 of those not in a core font (a fifth are, and
        # stay in xterm).
        gl, which = gl_programs.random(), gl_programs.random()
        if "programs2" in axes and gl < 5 / 16 and drawn_rendering and FONTS[font_key] not in UNFLAGGED_MONO:
            program = "-" + GL_PROGRAMS[int(which * len(GL_PROGRAMS))]
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        # A sixth of the styles in mlterm: a fifth of those not in a core font.
        if "programs3" in axes and ml_programs.random() < 0.2 and drawn_rendering:
            program = "-mlterm"
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        # A sixth of the styles at the sizes of a screen scaled 150-200 %, as many of their columns as
        # fit and 60 or more where 60 fit: 2/9 of those not in a core or bitmap font (a bitmap or core
        # font keeps its sizes).
        big, big_size = bigs.random(), bigs.randint(*BIG_SIZES)
        if "big" in axes and big < 2 / 9 and drawn_rendering and FONTS[font_key] not in BITMAP_SIZES:
            size = big_size
            fits = screen_fit(FONTS[font_key], size, VTE_WIDEST if program == "-vte" else None)[0]
            columns = max(min(60, fits), min(columns, fits))
            least = 2 * TERMINAL_COLUMNS[0] + 1 if split == "-split" else 3 * terminal_pages.SPLIT3_MIN_PANE + 2
            if split and columns < least:
                split = ""
        # A sixth of the styles not in a core font in a text editor showing the page's text (no panes or
        # attributes: a file's plain text), as many columns and rows as fit beside and below its bars.
        if "editors" in axes and editors.random() < 1 / 6 and drawn_rendering:
            program, split, attributes = "-" + EDITORS[0], "", ""
            columns = min(columns, screen_fit(FONTS[font_key], size, {"editor": EDITORS[0]})[0])
        # Half of the styles also draw the syntaxes of BLOCKS3.
        third = "-b3" if "blocks3" in axes and thirds.random() < 0.5 else ""
        # Half of the styles also draw the syntaxes of BLOCKS4.
        fourth = "-b4" if "blocks4" in axes and fourths.random() < 0.5 else ""
        # Half of the styles but split ones draw text on cell grounds of its own.
        cell_grounds = "-cg" if "cellgrounds" in axes and grounded.random() < 0.5 and not split and \
            program[1:] not in EDITORS else ""
        # Half of the styles also draw the syntaxes of BLOCKS5.
        fifth = "-b5" if "blocks5" in axes and fifths.random() < 0.5 else ""
        # Half of the styles also draw the syntaxes of BLOCKS6.
        sixth = "-b6" if "blocks6" in axes and sixths.random() < 0.5 else ""
        # Half of the styles also draw the syntaxes of BLOCKS7.
        seventh = "-b7" if "blocks7" in axes and sevenths.random() < 0.5 else ""
        # A quarter of the styles but split ones and editors' colour tokens as highlighters do.
        hilite = "-hl" if "hilite" in axes and highlighted.random() < 0.25 and not split and \
            program[1:] not in EDITORS else ""
        # A fifth of the styles not in an editor and wide enough for three panes in tmux: split as drawn, or
        # in three panes where none was (no attributes, pager, cell grounds or highlighting: a split page's).
        mux = ""
        if "mux" in axes and muxed.random() < 0.2 and program[1:] not in EDITORS and \
                columns >= 3 * terminal_pages.SPLIT3_MIN_PANE + 2:
            mux, split = "-mux", split or "-split3"
            attributes = pager = cell_grounds = hilite = ""
        # Half of the styles also draw the syntaxes of BLOCKS8.
        eighth = "-b8" if "blocks8" in axes and eighths.random() < 0.5 else ""
        # A fifth of the styles not in a GUI editor show the page's file in vim in their terminal (a file's
        # text: no panes, attributes, pager, cell grounds or highlighting but vim's own).
        vim = ""
        if "vim" in axes and vims.random() < 0.2 and program[1:] not in EDITORS:
            vim, split, mux = "-vim", "", ""
            attributes = pager = cell_grounds = hilite = ""
        # A quarter of the styles in a popular colour scheme's ground and 16 colours.
        theme, which = themed.random(), themed.random()
        if "themes" in axes and theme < 0.25:
            ground = sorted(THEMES)[int(which * len(THEMES))]
        # Half of the styles also draw the syntaxes of BLOCKS9.
        ninth = "-b9" if "blocks9" in axes and ninths.random() < 0.5 else ""
        # A fifth of the styles in one of the fonts of FOURTH_FONTS.
        further = further_font(fourth_fonts, FOURTH_FONTS, "fonts4" in axes, program, split, size, columns,
                               drawn_rendering)
        if further:
            font_key, weight, columns = further[0], "", further[1]
        # Half of the styles also draw the syntaxes of BLOCKS10.
        tenth = "-b10" if "blocks10" in axes and tenths.random() < 0.5 else ""
        # A sixth of the styles not in a core or bitmap font, one fontconfig does not call monospaced, an editor,
        # tmux or vim in qterminal (QTermWidget, Qt's text rendering), as many columns as fit.
        if "programs4" in axes and qt_programs.random() < 1 / 6 and drawn_rendering and \
                program[1:] not in EDITORS and not mux and not vim and FONTS[font_key] not in BITMAP_SIZES and \
                FONTS[font_key] not in UNFLAGGED_MONO:
            program = "-" + QT_PROGRAMS[0]
            columns = min(columns, screen_fit(FONTS[font_key], size)[0])
        # Half of the styles also draw the syntaxes of BLOCKS11.
        eleventh = "-b11" if "blocks11" in axes and elevenths.random() < 0.5 else ""
        # A fifth of the styles on one of the colour schemes of THEMES2 in place of the ground drawn.
        theme, which = themed2.random(), themed2.random()
        if "themes2" in axes and theme < 0.2:
            ground = sorted(THEMES2)[int(which * len(THEMES2))]
        # Half of the styles also draw the syntaxes of BLOCKS12.
        twelfth = "-b12" if "blocks12" in axes and twelfths.random() < 0.5 else ""
        # A sixth of the styles in pterm (its own drawing through pango and cairo): not those in a core or bitmap
        # font, one fontconfig does not call monospaced or a GUI editor; as many columns as fit.
        if "programs5" in axes and pterms.random() < 1 / 6 and drawn_rendering and program[1:] not in EDITORS and \
                FONTS[font_key] not in BITMAP_SIZES and FONTS[font_key] not in UNFLAGGED_MONO and \
                FONTS[font_key] not in PTERM_UNLOADED:
            program = "-pterm"
            columns = min(columns, screen_fit(FONTS[font_key], size, program="pterm")[0])
        # Half of the styles also draw the syntaxes of BLOCKS13.
        thirteenth = "-b13" if "blocks13" in axes and thirteenths.random() < 0.5 else ""
        # A fifth of the styles in one of the fonts of FIFTH_FONTS: not in pterm or qterminal.
        further = further_font(fifth_fonts, FIFTH_FONTS, "fonts5" in axes, program, split, size, columns,
                               drawn_rendering, ("pterm",) + QT_PROGRAMS)
        if further:
            font_key, weight, columns = further[0], "", further[1]
        # Half of the styles also draw the syntaxes of BLOCKS14.
        fourteenth = "-b14" if "blocks14" in axes and fourteenths.random() < 0.5 else ""
        # Half of the styles in xterm (an Xft font) with rows 110-150 % as tall as the font's, and of those in
        # urxvt with 1-6 pixels between rows and 0-2 between letters; as many columns as fit.
        spaced_style, scale, line, letter = spacings.random(), spacings.choice(range(110, LINE_HEIGHTS[1] + 1, 10)), \
            spacings.randint(1, LINE_SPACE[1]), spacings.randint(0, LETTER_SPACE[1])
        spacing = ""
        if "spacing" in axes and spaced_style < 0.5 and drawn_rendering and program in ("", "-urxvt"):
            spacing = "-lh%d" % scale if not program else "-lsp%d" % line + ("-letsp%d" % letter if letter else "")
            least = TERMINAL_COLUMNS[0] if not split else 2 * TERMINAL_COLUMNS[0] + 1 if split == "-split" else \
                3 * terminal_pages.SPLIT3_MIN_PANE + 2
            fits = screen_fit(FONTS[font_key], size, None, program[1:] or "xterm",
                              spacing_of(None if program else scale, line if program else None,
                                         letter if program else None))[0]
            if fits < least:
                spacing = ""
            else:
                columns = min(columns, fits)
        # Half of the styles also draw the syntaxes of BLOCKS15.
        fifteenth = "-b15" if "blocks15" in axes and fifteenths.random() < 0.5 else ""
        # A sixth of the styles not in a core or bitmap font at 48-64 px, as a 4K screen scaled 250-300 % or a
        # terminal zoomed in to share it draws them: as many columns as fit and 60 or more where 60 fit, 40 or
        # more, and 10 rows or more; no panes where too few columns fit for them.
        huge, huge_size = huges.random(), huges.randint(*HUGE_SIZES)
        if "huge" in axes and huge < 1 / 6 and drawn_rendering and FONTS[font_key] not in BITMAP_SIZES:
            chrome = {"editor": program[1:]} if program[1:] in EDITORS else VTE_WIDEST if program == "-vte" else None
            spaced_as = spacing_of(None if program else scale, line if program else None,
                                   letter if program else None) if spacing else None
            fits, rows = screen_fit(FONTS[font_key], huge_size, chrome, program[1:] or "xterm", spaced_as)
            if fits >= TERMINAL_COLUMNS[0] and rows >= HUGE_LEAST_ROWS:
                size, columns = huge_size, max(min(60, fits), min(columns, fits))
                least = 2 * TERMINAL_COLUMNS[0] + 1 if split == "-split" else 3 * terminal_pages.SPLIT3_MIN_PANE + 2
                if split and columns < least:
                    split = mux = ""
        styles.append("%s-%d-%s-%dc%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s" % (
            font_key, size, ground, columns, drawn_rendering, split, weight, program, attributes, pager, third, fourth,
            cell_grounds, fifth, sixth, seventh, hilite, mux, eighth, vim, ninth, tenth, eleventh, twelfth,
            thirteenth, fourteenth, spacing, fifteenth))
    return styles


# The axes drawn since the first drawn styles, each asked for with --draw-axes.
DRAW_AXES = ("vte", "st", "weight", "core", "attr", "fonts2", "view", "panes", "programs2", "big", "blocks3",
             "blocks4", "fonts3", "programs3", "cellgrounds", "blocks5", "editors", "blocks6", "blocks7",
             "hilite", "mux", "blocks8", "vim", "themes", "blocks9", "fonts4", "blocks10", "programs4", "blocks11",
             "themes2", "blocks12", "programs5", "blocks13", "fonts5", "blocks14", "spacing", "blocks15", "huge")
LINE_HEIGHTS = (100, 150)  # xterm's scaleHeight, per cent (the spacing axis draws 110-150 in steps of 10)
LINE_SPACE, LETTER_SPACE = (0, 6), (0, 2)  # urxvt's -lsp and -letsp, pixels
BIG_SIZES = (33, 44)  # the big axis's pixel sizes, as 11-29 px fonts on a screen scaled 150-200 %
HUGE_SIZES = (48, 64)  # the huge axis's, as 16-24 px fonts on a screen scaled 250-300 %
HUGE_LEAST_ROWS = 10  # rows a huge style's cells leave at least (fewer hold no contact line and prompt)
SPLIT3_COLUMNS = 75  # the panes axis splits pages this wide and wider in three
VTE_WIDEST = {"menubar": True, "scrollbar": "right"}


def comma_list(text):
    return [item for item in text.split(",") if item]


def harmless_pieces(page, item):
    """(row, first column, column after the last) of each row a harmless item takes (a split page's
    items carry theirs)."""
    if "pieces" in item:
        return [tuple(piece) for piece in item["pieces"]]
    start_row, columns = page["row_starts"][item["line"]], page.get("columns", terminal_pages.COLUMNS)
    if item.get("whole"):
        return [(start_row + r, 0, columns)
                for r in range(terminal_pages.rows_of(page["lines"][item["line"]], columns))]
    pieces = []
    at = item["start"]
    while at < item["end"]:
        row, col = divmod(at, columns)
        end = min(item["end"], (row + 1) * columns)
        pieces.append((start_row + row, col, col + end - at))
        at = end
    return pieces


def show_page(page, look, folder, name, at=WINDOW_AT, plain=False):
    text_file = os.path.join(folder, name + ".txt")
    if look.get("terminal") in EDITORS and not plain:
        with open(text_file, "w") as f:
            f.write("\n".join(page["lines"]) + "\n")
        return Editor(page_rows(page), look, folder, at)
    with open(text_file, "w") as f:
        if plain and "view_rows" in page:
            # A pager's page shown plainly: its rows as the pager shows them, the prompt's on the last row.
            f.write("\n".join(page["view_rows"]))
        elif plain and page.get("mux"):
            # tmux's status line is on the last row: no row for the cursor after it.
            f.write("\n".join(page["lines"]))
        else:
            # vim reads the file's plain text.
            f.write("\n".join(page["lines" if plain or page.get("vim_view") else "ansi"]) + "\n")
    return Xterm(text_file, look, at)


def terminal_of(page, style, label, reference):
    """The terminal's record: how it looks (font, size, program, columns, rows,
    ground, default text colour, palette) and what its page holds. A wide page
    carries its own colours."""
    details = style_details(style)
    if "ground" in page:
        ground, fg, palette = page["ground"], page["fg"], page["palette"]
    else:
        ground, fg, _ = GROUNDS[details["ground"]]
        palette = palette_of(details["ground"])
    harmless = [dict(h, pieces=harmless_pieces(page, h)) for h in page["harmless"]]
    record = {"label": label, "seed": page["seed"], "style": style, "reference": reference, "rows": page["rows"],
              "columns": page.get("columns", terminal_pages.COLUMNS), "font": details["font"],
              "size": details["size"], "terminal": details["terminal"], "render": details["render"],
              "rendering": details["rendering"], "chrome": details["chrome"], "weight": details["weight"],
              "pattern": details["pattern"], "ground": [int(c) for c in ground],
              "fg": [int(c) for c in fg], "palette": [list(c) for c in palette], "secrets": page["secrets"],
              "harmless": harmless, "row_grounds": page.get("row_grounds", {}),
              "cell_grounds": page.get("cell_grounds", []), "core": details["core"], "pager": page.get("pager"),
              "mux": page.get("mux"), "vim": page.get("vim_view"), "spacing": details["spacing"],
              "text": "\n".join(page["lines"])}
    # An editor shows the text alone.
    return plain_truth(record) if details["terminal"] in EDITORS else record


CONTROL_FONT = "DejaVu Sans Mono"
CONTROL_GROUND, CONTROL_TEXT = (0xff, 0xff, 0xff), (0x10, 0x10, 0x10)


def control_of(page, style, reference):
    """The control terminal: the page's text without colours, in DejaVu Sans Mono on
    white, as many columns and rows, at the largest size up to 16 px that fits. What
    leaks there leaks whatever the font, size and colours: a rule is missing."""
    terminal = terminal_of(page, style, "C", reference)
    size = 16
    while size > 9 and (screen_fit(CONTROL_FONT, size)[0] < terminal["columns"] or
                        screen_fit(CONTROL_FONT, size)[1] < terminal["rows"]):
        size -= 1
    terminal.update({"font": CONTROL_FONT, "size": size, "terminal": "xterm", "render": None, "pattern": "",
                     "rendering": None, "chrome": None, "weight": None,
                     "ground": list(CONTROL_GROUND),
                     "fg": list(CONTROL_TEXT), "palette": [list(c) for c in terminal_pages.PALETTE],
                     "control": True, "core": None, "pager": None, "mux": None, "vim": None})
    return plain_truth(terminal)


def page_jobs(seed, style, kinds, folder, cli, app, keep):
    """Shows the page in an xterm, grabs it every way asked, and returns one job per grab."""
    page = style_page(seed, style)
    with open(os.path.join(folder, "page.json"), "w") as f:
        json.dump(page, f, indent=1)
    park_pointer()
    reference = os.path.join(folder, "aligned-window.png")
    terminals = {"A": terminal_of(page, style, "A", reference)}
    xterm = show_page(page, terminals["A"], folder, "page")
    grabs = {}
    try:
        xterm.settle(reference)
        for kind in kinds:
            if kind in ("desk", "control"):
                continue
            try:
                grabs[kind] = grab(kind, xterm, folder, cli, app)
            except (subprocess.CalledProcessError, RuntimeError) as error:
                grabs[kind] = error
        if any(parse_kind(kind)[0].startswith("app") for kind in kinds):
            # Nothing of the application may stay over the page for the next grabs.
            check = os.path.join(folder, "after-app.png")
            maim(check, "-i", xterm.window)
            with open(check, "rb") as a, open(reference, "rb") as b:
                if a.read() != b.read():
                    print("    %s: the window looked different after the application's grabs" % style,
                          file=sys.stderr)
        if "desk" in kinds:
            try:
                grabs["desk"], neighbour = desk_grab(xterm, seed, style, folder, cli)
                if neighbour:
                    terminals["B"] = neighbour
            except (subprocess.CalledProcessError, RuntimeError) as error:
                grabs["desk"] = error
    finally:
        xterm.close()
    if "control" in kinds:
        try:
            grabs["control"], terminals["C"] = control_grab(page, style, folder)
        except (subprocess.CalledProcessError, RuntimeError) as error:
            grabs["control"] = error
    terminals["A"]["redrawn"] = redrawn_references(folder)
    jobs = []
    for kind, path in grabs.items():
        job = {"seed": seed, "style": style, "kind": kind, "grab": path, "cli": cli, "keep": keep,
               "terminals": job_terminals(kind, terminals)}
        if isinstance(path, Exception):
            job["grab"] = None
            job["error"] = "grab failed: " + describe(path)
        jobs.append(job)
    return page, jobs


# The page's window grabbed again after the application's grabs and before the desk grab. A terminal that draws
# glyphs past their cells (mlterm at small sizes) redraws the overhang in another order after an expose, so
# a later grab may show the window a few pixels on some rows apart from its reference.
REDRAWN_WINDOWS = ("after-app.png", "desk-window.png")


def redrawn_references(folder):
    """The later grabs of the page's window in `folder` that differ from its reference, to look for the window
    by when the reference is not found."""
    if not os.path.isfile(os.path.join(folder, "aligned-window.png")):
        return []
    with open(os.path.join(folder, "aligned-window.png"), "rb") as f:
        reference = f.read()
    found = []
    for name in REDRAWN_WINDOWS:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                if f.read() != reference:
                    found.append(path)
    return found


def job_terminals(kind, terminals):
    """The terminals a grab of `kind` holds: the page's; on the desk grab also the neighbour's;
    the control grab only the control terminal."""
    if kind == "control":
        return [terminals["C"]] if "C" in terminals else []
    return [terminals["A"]] + ([terminals["B"]] if kind == "desk" and "B" in terminals else [])


def control_grab(page, style, folder):
    """The page's plain text in the control terminal (control_of), grabbed as a window."""
    reference = os.path.join(folder, "control-window.png")
    terminal = control_of(page, style, reference)
    with open(os.path.join(folder, "control-page.json"), "w") as f:
        json.dump({"size": terminal["size"]}, f)
    park_pointer()
    xterm = show_page(page, terminal, folder, "control-page", plain=True)
    try:
        xterm.settle(reference)
        out = os.path.join(folder, "control.png")
        shutil.copyfile(reference, out)
    finally:
        xterm.close()
    return out, terminal


def desk_grab(xterm, seed, style, folder, cli):
    """The whole screen with a second terminal and an image viewer beside the page's terminal
    (beside a wide page with no room for a second terminal, the viewer alone)."""
    frame = window_info(xterm.frame_window)
    x = frame["x"] + frame["w"] + NEIGHBOUR_GAP
    other_style = neighbour_style(style, SCREEN[0] - x)
    other, other_terminal = None, None
    viewer = None
    try:
        viewer_x, viewer_y = x, 60
        if other_style:
            other_page = style_page(neighbour_seed(seed), other_style)
            with open(os.path.join(folder, "neighbour-page.json"), "w") as f:
                json.dump(other_page, f, indent=1)
            reference = os.path.join(folder, "neighbour-window.png")
            other_terminal = terminal_of(other_page, other_style, "B", reference)
            other = show_page(other_page, other_terminal, folder, "neighbour-page", (x, 0))
            other.settle(reference)
            other_frame = window_info(other.frame_window)
            viewer_x, viewer_y = other_frame["x"] + other_frame["w"] + NEIGHBOUR_GAP, 60
            if viewer_x + VIEWER_SIZE[0] > SCREEN[0]:
                # No room beside the second terminal (a large page): under it, partly off the screen,
                # rather than over it.
                viewer_x, viewer_y = other_frame["x"], other_frame["y"] + other_frame["h"] + NEIGHBOUR_GAP
        elif viewer_x + VIEWER_SIZE[0] // 2 > SCREEN[0]:
            viewer_x, viewer_y = frame["x"] + frame["w"] // 2, frame["y"] + frame["h"] + NEIGHBOUR_GAP
        if viewer_y < SCREEN[1] - 40:
            viewer = Viewer(viewer_picture(folder), viewer_x, viewer_y)
        # The page's window focused again, as its reference was grabbed: the last window opened takes the
        # focus, and a GTK editor draws a toolbar button (Paste) otherwise in a window without it.
        run(["xdotool", "windowactivate", "--sync", xterm.window])
        time.sleep(1.0)
        park_pointer()
        # The window as the desk shows it: a terminal may redraw its cells otherwise after an expose.
        maim(os.path.join(folder, "desk-window.png"), "-i", xterm.window)
        out = grab("desk", xterm, folder, cli, None)
    finally:
        if viewer:
            viewer.close()
        if other:
            other.close()
    return out, other_terminal


def names(items, limit=6):
    items = list(items)
    if not items:
        return "-"
    shown = ", ".join(items[:limit])
    return shown + (" +%d" % (len(items) - limit) if len(items) > limit else "")


def leak_name(secret):
    return "%s %s/%s/%s" % (secret.get("display_name", secret["name"]), secret["shape"], secret["syntax"],
                            secret["colour"])


def print_table(results):
    print("%-7s %-20s %-8s %-3s %9s %9s %9s %9s %8s %7s %6s  %s" % (
        "seed", "style", "kind", "t", "secrets", "contacts", "addresses", "before", "harmless", "redact", "cpu",
        "readable after / harmless rows with changed ink"))
    for r in results:
        if "error" in r:
            print("%-7s %-20s %-8s  error: %s" % (r["seed"], r["style"], r["kind"], r["error"][:200]))
            continue
        for t in r["terminals"]:
            before = "-" if t["secrets_before"] is None else "%d" % (
                t["secrets_before"] + t["contacts_before"] + t["addresses_before"])
            print("%-7s %-20s %-8s %-3s %4d/%-4d %4d/%-4d %4d/%-4d %4s/%-4d %8d %6.1fs %5.1fs  %s / %s" % (
                t["seed"], t["style"], r["kind"], t["label"], len(t["secrets_after"]), t["secrets_total"],
                len(t["contacts_after"]), t["contacts_total"], len(t["addresses_after"]), t["addresses_total"],
                before, t["secrets_total"] + t["contacts_total"] + t["addresses_total"],
                len(t["harmless_changed"]), r["redact_seconds"], r["redact_cpu_seconds"],
                names(leak_name(s) for s in t["secrets_after"] + t["contacts_after"] + t["addresses_after"]),
                names("%s %d px" % item for item in t["harmless_changed"].items())))
    print()
    print("%-9s %6s %7s %14s %12s %13s %14s %14s %12s %9s %9s" % (
        "kind", "grabs", "failed", "grabs leaking", "secrets read", "contacts read", "addresses read",
        "grabs grazing", "rows changed", "median s", "cpu s"))
    kinds = list(dict.fromkeys(r["kind"] for r in results)) + ["all"]
    for kind in kinds:
        done = [r for r in results if (kind == "all" or r["kind"] == kind) and "error" not in r]
        failed = sum(1 for r in results if (kind == "all" or r["kind"] == kind) and "error" in r)
        seconds = [r["redact_seconds"] for r in done]
        cpu = [r["redact_cpu_seconds"] for r in done]
        terms = [t for r in done for t in r["terminals"]]
        print("%-9s %6d %7d %14d %12d %13d %14d %14d %12d %9s %9s" % (
            kind, len(done), failed,
            sum(1 for r in done if any(t["secrets_after"] or t["contacts_after"] or t["addresses_after"]
                                       for t in r["terminals"])),
            sum(len(t["secrets_after"]) for t in terms), sum(len(t["contacts_after"]) for t in terms),
            sum(len(t["addresses_after"]) for t in terms),
            sum(1 for r in done if any(t["harmless_changed"] for t in r["terminals"])),
            sum(len(t["harmless_changed"]) for t in terms),
            "%.1f" % statistics.median(seconds) if seconds else "-", "%.1f" % statistics.median(cpu) if cpu else "-"))


KEPT_INPUTS = ("page.json", "neighbour-page.json", "aligned-window.png", "neighbour-window.png",
               "control-page.json", "control-window.png") + REDRAWN_WINDOWS


def kept_jobs(source, seed, style, kinds, folder, cli, keep):
    """The jobs of grabs an earlier run kept in `source` (its --keep folder), copied into
    `folder`: the same pixels redacted again, by another build."""
    origin = os.path.join(source, "seed-%d" % seed, style)
    if not os.path.isfile(os.path.join(origin, "page.json")):
        return [{"seed": seed, "style": style, "kind": kind, "grab": None,
                 "error": "no kept page in " + origin} for kind in kinds]
    for name in KEPT_INPUTS + tuple(kind + ".png" for kind in kinds):
        if os.path.isfile(os.path.join(origin, name)):
            shutil.copyfile(os.path.join(origin, name), os.path.join(folder, name))
    with open(os.path.join(folder, "page.json")) as f:
        page = json.load(f)
    terminals = {"A": terminal_of(page, style, "A", os.path.join(folder, "aligned-window.png"))}
    terminals["A"]["redrawn"] = redrawn_references(folder)
    if os.path.isfile(os.path.join(folder, "neighbour-page.json")):
        with open(os.path.join(folder, "neighbour-page.json")) as f:
            other = json.load(f)
        terminals["B"] = terminal_of(other, other.get("style") or neighbour_style(style), "B",
                                     os.path.join(folder, "neighbour-window.png"))
    if os.path.isfile(os.path.join(folder, "control-window.png")):
        terminals["C"] = control_of(page, style, os.path.join(folder, "control-window.png"))
    jobs = []
    for kind in kinds:
        grab = os.path.join(folder, kind + ".png")
        job = {"seed": seed, "style": style, "kind": kind, "grab": grab, "cli": cli, "keep": keep,
               "terminals": job_terminals(kind, terminals)}
        if not os.path.isfile(grab):
            job["grab"], job["error"] = None, "no kept grab " + kind
        jobs.append(job)
    return jobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--cli", help="the glimra-cli to measure (default: <build>/bin/glimra-cli)")
    parser.add_argument("--app", help="the Glimra executable for the app-* kinds (default: beside the glimra-cli)")
    parser.add_argument("--seeds", type=lambda t: [int(s) for s in comma_list(t)], default=DEFAULT_SEEDS)
    parser.add_argument("--styles", type=comma_list, default=DEFAULT_STYLES)
    parser.add_argument("--draw-styles", type=int, default=0, metavar="N",
                        help="add N wide styles drawn from --style-seed (font, size 8-32 (33-44 with the big axis), "
                        "ground, 60-160 columns, font rendering, terminal program); they are printed, to be "
                        "repeated with --styles")
    parser.add_argument("--style-seed", default="0")
    parser.add_argument("--draw-axes", type=comma_list, default=[], metavar="AXIS,...",
                        help="also draw these later axes into the drawn styles: %s (a style seed drawn "
                        "without them keeps the styles it drew before)" % ", ".join(DRAW_AXES))
    parser.add_argument("--kinds", type=comma_list, default=DEFAULT_KINDS)
    parser.add_argument("--jobs", type=int, default=2, help="redactions run at once (grabs are serial)")
    parser.add_argument("--json", help="file to write every result to")
    parser.add_argument("--keep", help="folder to keep the pages, pictures and readings in")
    parser.add_argument("--from", dest="source", help="redact again the grabs an earlier run kept in this "
                        "folder (its --keep) instead of showing and grabbing the pages")
    args = parser.parse_args()
    if args.draw_styles:
        unknown = set(args.draw_axes) - set(DRAW_AXES)
        if unknown:
            raise SystemExit("redact-terminal-pages: unknown axes %s (%s)" % (", ".join(sorted(unknown)),
                                                                             ", ".join(DRAW_AXES)))
        args.styles = ([] if "--styles" not in sys.argv else args.styles) + draw_styles(
            args.draw_styles, args.style_seed, args.draw_axes)
        print("styles: " + ",".join(args.styles), file=sys.stderr)
    for style in args.styles:
        style_details(style)
    for kind in args.kinds:
        parse_kind(kind)
    cli = os.path.abspath(args.cli or os.path.join(args.build, "bin", "glimra-cli"))
    if not os.access(cli, os.X_OK):
        raise SystemExit("redact-terminal-pages: no glimra-cli at " + cli)
    work = os.path.abspath(args.keep or tempfile.mkdtemp(prefix="glimra-redact-pages."))
    os.makedirs(work, exist_ok=True)

    app = None
    if not args.source and any(parse_kind(kind)[0].startswith("app") for kind in args.kinds):
        binary = os.path.abspath(args.app or os.path.join(os.path.dirname(cli), "Glimra"))
        if not os.access(binary, os.X_OK):
            raise SystemExit("redact-terminal-pages: no Glimra at %s for the app-* kinds (--app, or leave "
                             "those kinds out)" % binary)
        app = GlimraApp(binary, os.path.join(work, "app-home"))

    started = time.monotonic()
    futures = []
    try:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for seed in args.seeds:
                for style in args.styles:
                    folder = os.path.join(work, "seed-%d" % seed, style)
                    os.makedirs(folder, exist_ok=True)
                    print("seed %d %s: grabbing (%.0f s)" % (seed, style, time.monotonic() - started),
                          file=sys.stderr)
                    try:
                        if args.source:
                            jobs = kept_jobs(os.path.abspath(args.source), seed, style, args.kinds, folder, cli,
                                             bool(args.keep))
                        else:
                            _, jobs = page_jobs(seed, style, args.kinds, folder, cli, app, bool(args.keep))
                        print("seed %d %s: grabbed (%.0f s)" % (seed, style, time.monotonic() - started),
                              file=sys.stderr)
                    except (subprocess.CalledProcessError, RuntimeError) as error:
                        jobs = [{"seed": seed, "style": style, "kind": kind, "grab": None,
                                 "error": "page not shown: " + describe(error)} for kind in args.kinds]
                    for job in jobs:
                        if job["grab"] is None:
                            futures.append(job)
                        else:
                            futures.append(pool.submit(measure, job))
            results = []
            for item in futures:
                if isinstance(item, dict):
                    results.append({k: item[k] for k in ("seed", "style", "kind", "grab", "error")})
                else:
                    results.append(item.result())
    finally:
        if app:
            app.close()
    wall = time.monotonic() - started

    print("glimra-cli: %s; seeds %s; %d grabs in %.0f s with %d redactions at once" % (
        cli, ",".join(map(str, args.seeds)), len(results), wall, args.jobs))
    print_table(results)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"cli": cli, "seeds": args.seeds, "styles": args.styles, "kinds": args.kinds,
                       "jobs": args.jobs, "wall_seconds": wall, "results": results}, f, indent=1)
    if not args.keep:
        shutil.rmtree(work)
    return 1 if any("error" in r for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
