/*
 * The command-line side of the program. parseCommandLine splits the arguments into global options
 * and one command with its own arguments. runCommand picks the working folder, clears leftover
 * temporary files and hands off to one runner per command: init, export, import, backup, restore,
 * migrate or print. Each runner parses its own arguments, opens only the storage it needs and
 * reports on stderr through say. Each returns an exit code from exitcodes: BadArguments for wrong
 * input, Failure when the work itself fails, Success otherwise. Export writes CSV to stdout and
 * import reads CSV from stdin.
 */
#include "commandline.h"

#include "cli/demoschool.h"
#include "cli/helptext.h"
#include "core/backup/archive.h"
#include "core/backup/files.h"
#include "core/backup/restore.h"
#include "core/classes/classview.h"
#include "core/classes/consultation.h"
#include "core/data/clock.h"
#include "core/data/csvexchange.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/filterexpression.h"
#include "core/data/schema.h"
#include "core/data/store.h"
#include "core/data/table.h"
#include "core/debts/accountstatement.h"
#include "core/debts/debtorlist.h"
#include "core/debts/debtviews.h"
#include "core/finance/financereport.h"
#include "core/finance/financeview.h"
#include "core/journal/operationjournal.h"
#include "core/journal/operationkinds.h"
#include "core/journal/tillday.h"
#include "core/reports/reportcatalogue.h"
#include "core/reports/reportrunner.h"
#include "core/reports/studentfile.h"
#include "core/session/accounts.h"
#include "core/session/passwords.h"
#include "core/spreadsheet/spreadsheetfile.h"
#include "core/spreadsheet/tablesheet.h"
#include "core/startup/programfiles.h"
#include "core/startup/schoolserver.h"
#include "core/startup/schoolsetup.h"
#include "core/startup/workfolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

namespace tavelo {

namespace {

// Every message, progress included, goes to stderr with a newline added, so stdout carries only
// export data.
void say(const QString &text)
{
    const QByteArray utf8 = (text + u'\n').toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
}

// Reads one line from stdin. When hidden is set and stdin is a terminal, echo is turned off for
// the read and the saved settings are restored afterwards.
QString readLine(bool hidden)
{
    termios saved{};
    // When stdin is not a terminal, such as a pipe or a file, there are no terminal settings to
    // change and the line is read as it comes.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (hidden && terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // With echo off, the Enter key's newline was not shown either, so one is written to stderr
        // to keep the next message on its own line.
        std::fputc('\n', stderr);
    }
    return line;
}

// Builds a 14-character password, each character drawn uniformly from the alphabet by libsodium;
// returns an empty string when libsodium cannot start.
QString generatedPassword()
{
    // No look-alike characters: the clerk copies it from the screen.
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    if (sodium_init() < 0)
        return {};
    QString password;
    for (int i = 0; i < 14; ++i)
        password += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return password;
}

// The server named after a command (`init --server KW`), else the school's own.
bool serverArgument(const QStringList &args, qsizetype &i, QString &server)
{
    // Accepts both --server=KW and --server KW; the second form moves i past the value. A bare
    // --server as the last argument is not taken, so the caller treats it as unknown.
    const QString &a = args[i];
    if (a.startsWith(u"--server="))
        server = a.mid(9);
    else if (a == u"--server" && i + 1 < args.size())
        server = args[++i];
    else
        return false;
    return true;
}

void sayTally(const SchoolTally &tally)
{
    // Each tally line is indented two spaces under the heading the caller has already printed.
    for (const QString &line : tallyLines(tally))
        say(QStringLiteral("  ") + line);
}

// Creates a new school, either in the working folder's database file or on a server. The
// administrator's name and password come from TAVELO_ADMIN_NAME and TAVELO_ADMIN_PASSWORD, else
// from the terminal, else from defaults.
int runInit(const Invocation &inv, const WorkFolder &folder)
{
    bool demo = false;
    bool allowSuperuser = false;
    // Starts from the server the working folder already names, so a --server given before the
    // command carries through; a --server after init replaces it.
    QString server = folder.databaseAddress().server;
    for (qsizetype i = 0; i < inv.arguments.size(); ++i) {
        const QString &a = inv.arguments[i];
        if (a == u"--demo") {
            demo = true;
        } else if (a == u"--allow-superuser") {
            allowSuperuser = true;
        } else if (!serverArgument(inv.arguments, i, server)) {
            say(QStringLiteral("Argument inconnu pour init : %1").arg(a));
            return exitcodes::BadArguments;
        }
    }
    // Keywords are checked only when a server is named; an empty server means the local file.
    if (const QString problem = server.isEmpty() ? QString() : serverKeywordsProblem(server);
        !problem.isEmpty()) {
        say(problem);
        return exitcodes::BadArguments;
    }
    // This refusal applies only to the local file; no such check is made here for a server.
    if (server.isEmpty() && QFile::exists(folder.databasePath())) {
        say(QStringLiteral("Une base de données existe déjà : %1 ; elle n'est pas modifiée.")
                .arg(folder.databasePath()));
        return exitcodes::Failure;
    }
    const bool terminal = isatty(STDIN_FILENO);
    QString name = qEnvironmentVariable("TAVELO_ADMIN_NAME");
    // The name is asked for only on a terminal; a script without the variable gets the default
    // name.
    if (name.isEmpty() && terminal) {
        say(QStringLiteral("Nom de l'administrateur (20 caractères au plus) [ADMINISTRATEUR] :"));
        name = readLine(false);
    }
    // A blank or whitespace-only answer also takes the default, before the name is normalised and
    // validated.
    if (name.trimmed().isEmpty())
        name = QStringLiteral("ADMINISTRATEUR");
    name = normalizedAccountName(name);
    QString error;
    if (!isValidAccountName(name, &error)) {
        say(error);
        return exitcodes::BadArguments;
    }
    QString password = qEnvironmentVariable("TAVELO_ADMIN_PASSWORD");
    // On a terminal, an empty first entry means a password is generated; a non-empty one must be
    // typed the same way twice.
    if (password.isEmpty() && terminal) {
        say(QStringLiteral("Mot de passe (vide pour en générer un) :"));
        password = readLine(true);
        if (!password.isEmpty()) {
            say(QStringLiteral("Mot de passe, encore une fois :"));
            QString again = readLine(true);
            const bool same = again == password;
            // The second copy is wiped as soon as it has been compared; on a mismatch the first is
            // wiped too and nothing is created.
            wipePassword(again);
            if (!same) {
                wipePassword(password);
                say(QStringLiteral("Les deux mots de passe diffèrent ; rien n'a été créé."));
                return exitcodes::BadArguments;
            }
        }
    }
    // Decided before generatedPassword runs, so it stays true even if generation returns an empty
    // string.
    const bool generated = password.isEmpty();
    if (generated)
        password = generatedPassword();

    const QDate today = Clock::today();
    SchoolCreation how;
    if (demo) {
        // With --demo, the fill step puts demonstration data into the new school; on failure its
        // reason is wrapped in a message saying nothing was kept.
        how.fill = [&today](Database &db, QString *why) {
            if (fillDemoSchool(db, today, why))
                return true;
            *why = QStringLiteral("L'école de démonstration n'a pas pu être remplie ; rien n'a "
                                  "été gardé. %1")
                       .arg(*why);
            return false;
        };
    }
    SchoolTally tally;
    // Only the server route receives allowSuperuser and a tally; the file route works from the
    // working folder.
    const bool created = server.isEmpty()
        ? createSchoolDatabase(folder, name, password, today, &error, how)
        : createSchoolOnServer(server, name, password, today, allowSuperuser, &tally, &error, how);
    if (!created) {
        // From here on the password is wiped on every exit path, failure included.
        wipePassword(password);
        say(error);
        return exitcodes::Failure;
    }
    // Shows the file path for a local school, or the server address in its shown form.
    say(QStringLiteral("Base de données créée : %1")
            .arg(server.isEmpty() ? folder.databasePath()
                                  : DatabaseAddress::ofServer(server).shown()));
    say(QStringLiteral("Administrateur : %1").arg(name));
    // A password that was typed or came from the environment is not echoed; only a generated one
    // is printed, and only once.
    if (generated) {
        say(QStringLiteral("Mot de passe : %1").arg(password));
        say(QStringLiteral("Notez ce mot de passe : il ne sera plus jamais affiché."));
    }
    wipePassword(password);
    return exitcodes::Success;
}

// Opens the connection and the one table a command works on.
struct OpenedTable
{
    Store store;
    // Declared after store, so it is destroyed first, while the store it was built on still
    // exists.
    std::unique_ptr<Table> table;
};

// Looks the name up in the schema, then opens the connection with the requested access and has the
// store check the table against its definition. An unknown name gives BadArguments, and a failed
// open or check gives Failure. def is set even when the open fails.
int openStore(const WorkFolder &folder, const QString &name, Store::Access access, Store &store,
              const TableDef *&def)
{
    def = Schema::table(name);
    if (!def) {
        say(QStringLiteral("Table inconnue : %1").arg(excerpt(name)));
        return exitcodes::BadArguments;
    }
    QString error;
    if (!store.open(folder.databaseAddress(), folder.databasePassword(), &error, access)
        || !store.checkTable(*def, &error)) {
        say(error);
        return exitcodes::Failure;
    }
    return exitcodes::Success;
}

// With a filter, only the rows the engine can tell may match are read; the filter is then set
// on them as on the whole table.
int openTable(const WorkFolder &folder, const QString &name, OpenedTable &opened,
              const QString *filter = nullptr)
{
    const TableDef *def = nullptr;
    // An export only reads: the file stays as it was, even a read-only one.
    if (const int code = openStore(folder, name, Store::Access::ReadOnly, opened.store, def))
        return code;
    opened.table = std::make_unique<Table>(opened.store, *def);
    // Without a filter, the whole table is loaded by Refresh.
    if (!filter) {
        if (!opened.table->Refresh()) {
            say(opened.table->lastError());
            return exitcodes::Failure;
        }
        return exitcodes::Success;
    }
    QString error;
    // The filter is parsed against the definition first; a parse error is the user's input, hence
    // BadArguments.
    const auto parsed = FilterExpression::parse(*filter, *def, &error);
    if (!parsed) {
        say(error);
        return exitcodes::BadArguments;
    }
    std::vector<Column> columns;
    // readMatching fetches only the candidate rows, and the table adopts them in place of a full
    // Refresh.
    if (!opened.store.readMatching(*def, *parsed, columns, &error)) {
        say(error);
        return exitcodes::Failure;
    }
    opened.table->adopt(std::move(columns));
    return exitcodes::Success;
}

// A password as the accounts table keeps it: a hash as HashPassword makes them today stays as
// it is; anything else is a clear-text password and is hashed, so none can be planted.
QString storedPassword(const QString &given)
{
    // A sample hash is made once, on first use, and gives the layout of current hashes: length,
    // prefix and number of $ signs. An empty sample means hashing fails, and the caller reports
    // it.
    static const QString current = HashPassword(QStringLiteral("modèle"));
    if (current.isEmpty())
        return {};
    // The index just past the second-to-last $. For a layout like $a$b$c$d, the last $ is at 6 and
    // the one before it at 4, so the compared prefix is $a$b$.
    const qsizetype parameters = current.lastIndexOf(u'$', current.lastIndexOf(u'$') - 1) + 1;
    auto isBase64 = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'/';
    };
    // The given string counts as a hash only with the sample's length, prefix and $ count.
    bool hashed = given.size() == current.size()
        && QStringView(given).first(parameters) == QStringView(current).first(parameters)
        && given.count(u'$') == current.count(u'$');
    // Every character after the prefix must be $ or base64; a trailing = is not among them.
    for (qsizetype i = parameters; hashed && i < given.size(); ++i)
        hashed = given[i] == u'$' || isBase64(given[i]);
    // Anything that fails the test, a hash of another layout included, is hashed as though it were
    // clear text.
    return hashed ? given : HashPassword(given);
}

// Sets the pair `Type`, `Numéro` of an imported account from whichever is given; an account
// given neither gets the restricted level, the safe one.
bool accountLevelOf(QVariant &type, QVariant &level, QString *why)
{
    // Positions in accountTypes are turned into levels by accountTypeLevel, and levels back into
    // positions by accountTypeIndex.
    const QStringList types = accountTypes();
    const QString typeText = type.toString();
    // An empty Type means not given; a non-empty one must match an entry in the list exactly.
    const qsizetype fromType = typeText.isEmpty() ? -1 : types.indexOf(typeText);
    if (!typeText.isEmpty() && fromType < 0) {
        *why = QStringLiteral("champ « Type » : « %1 » n'est pas un type de compte (%2).")
                   .arg(excerpt(typeText), types.join(QStringLiteral(" ou ")));
        return false;
    }
    // A null or invalid Numéro means not given.
    const bool hasLevel = level.isValid() && !level.isNull();
    const qlonglong levelValue = hasLevel ? level.toLongLong() : 0;
    const RightsLevel given = hasLevel ? rightsLevelOf(level) : RightsLevel::Unknown;
    // Both checks are needed: the level must be known and its number must equal the value given,
    // so a value rightsLevelOf reads loosely is still refused.
    if (hasLevel && (given == RightsLevel::Unknown || levelValue != qlonglong(given))) {
        *why = QStringLiteral("champ « Numéro » : %1 n'est pas un niveau de droits (1 ou 2).")
                   .arg(levelValue);
        return false;
    }
    const RightsLevel ofType
        = fromType >= 0 ? accountTypeLevel(int(fromType)) : RightsLevel::Unknown;
    // When both fields are given, they must name the same level.
    if (fromType >= 0 && hasLevel && ofType != given) {
        *why = QStringLiteral("le type « %1 » ne va pas avec le niveau de droits %2.")
                   .arg(typeText)
                   .arg(levelValue);
        return false;
    }
    // Neither given: the account does the daily work only.
    const RightsLevel chosen = fromType >= 0 ? ofType : hasLevel ? given : RightsLevel::Restricted;
    // Both fields are rewritten from the chosen level, so the Type text and Numéro agree on every
    // accepted row.
    type = types[accountTypeIndex(chosen)];
    level = qlonglong(chosen);
    return true;
}

// The rows as an open table shows them with that filter and sort, every field a file of the
// table holds under its own name, into an Excel workbook.
int exportWorkbook(const WorkFolder &folder, const QString &tableName, const QString *filter,
                   const QString &sort, const QString &path)
{
    // Opening with the filter reads only candidate rows; the filter and sort are then set on the
    // table, and a bad one gives BadArguments.
    OpenedTable opened;
    if (const int code = openTable(folder, tableName, opened, filter))
        return code;
    Table &table = *opened.table;
    if ((filter && !table.SetFilter(*filter)) || (!sort.isEmpty() && !table.SetSort(sort))) {
        say(table.lastError());
        return exitcodes::BadArguments;
    }
    const Outcome written
        = writeSpreadsheet(TableSheet(table, TableSheet::everyField(table)), path, tableName);
    if (!written.isDone()) {
        say(written.text());
        return exitcodes::Failure;
    }
    return exitcodes::Success;
}

// Reads TABLE, --filter, --sort and --xlsx, each option in both the spaced and the = form. The
// first non-option word is the table, and any second one is refused.
int runExport(const Invocation &inv, const WorkFolder &folder)
{
    QString tableName;
    QString filter;
    QString sort;
    QString workbook;
    bool hasFilter = false;
    for (qsizetype i = 0; i < inv.arguments.size(); ++i) {
        const QString &a = inv.arguments[i];
        if (a == u"--xlsx" && i + 1 < inv.arguments.size()) {
            workbook = inv.arguments[++i];
        } else if (a.startsWith(u"--xlsx=")) {
            workbook = a.mid(7);
        } else if ((a == u"--filter" || a == u"--sort") && i + 1 < inv.arguments.size()) {
            (a == u"--filter" ? filter : sort) = inv.arguments[++i];
            // Set even when the value is empty, so --filter "" still counts as a filter given.
            hasFilter = hasFilter || a == u"--filter";
        } else if (a.startsWith(u"--filter=")) {
            filter = a.mid(9);
            hasFilter = true;
        } else if (a.startsWith(u"--sort=")) {
            sort = a.mid(7);
        } else if (!a.startsWith(u"--") && tableName.isEmpty()) {
            tableName = a;
        } else {
            say(QStringLiteral("Argument inconnu pour export : %1").arg(a));
            return exitcodes::BadArguments;
        }
    }
    if (tableName.isEmpty()) {
        say(QStringLiteral("Indiquez la table à exporter : tavelo export TABLE"));
        return exitcodes::BadArguments;
    }
    // With --xlsx, the workbook file takes the place of CSV on stdout.
    if (!workbook.isEmpty())
        return exportWorkbook(folder, tableName, hasFilter ? &filter : nullptr, sort, workbook);
    if (sort.isEmpty()) {
        // Key order: written as the rows are read, without opening the table.
        Store store;
        const TableDef *def = nullptr;
        if (const int code = openStore(folder, tableName, Store::Access::ReadOnly, store, def))
            return code;
        QString error;
        std::optional<FilterExpression> parsed;
        // Parsed only when a filter was given; otherwise parsed stays empty and every row is
        // written.
        if (hasFilter && !(parsed = FilterExpression::parse(filter, *def, &error))) {
            say(error);
            return exitcodes::BadArguments;
        }
        QFile out;
        // stdout is wrapped in a QFile for the CSV writer; a failure that left no message of its
        // own gets a generic one.
        if (!out.open(stdout, QIODevice::WriteOnly)
            || !exportCsv(store, *def, out, &error, parsed ? &*parsed : nullptr) || !out.flush()) {
            say(error.isEmpty() ? QStringLiteral("L'écriture de l'export a échoué.") : error);
            return exitcodes::Failure;
        }
        return exitcodes::Success;
    }
    // A sort needs the rows in memory, so the table is opened with candidate rows, filtered
    // exactly and sorted before anything is written.
    OpenedTable opened;
    if (const int code = openTable(folder, tableName, opened, hasFilter ? &filter : nullptr))
        return code;
    Table &table = *opened.table;
    if (hasFilter && !table.SetFilter(filter)) {
        say(table.lastError());
        return exitcodes::BadArguments;
    }
    if (!sort.isEmpty() && !table.SetSort(sort)) {
        say(table.lastError());
        return exitcodes::BadArguments;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !exportCsv(table, out) || !out.flush()) {
        say(QStringLiteral("L'écriture de l'export a échoué."));
        return exitcodes::Failure;
    }
    return exitcodes::Success;
}

int runImport(const Invocation &inv, const WorkFolder &folder)
{
    // Takes exactly one argument, the table name; the CSV arrives on stdin.
    if (inv.arguments.size() != 1 || inv.arguments.front().startsWith(u"--")) {
        say(QStringLiteral("Indiquez la table où importer : tavelo import TABLE < fichier.csv"));
        return exitcodes::BadArguments;
    }
    Store store;
    const TableDef *def = nullptr;
    // Opened read-write, unlike export.
    if (const int code
        = openStore(folder, inv.arguments.front(), Store::Access::ReadWrite, store, def))
        return code;
    // Receipts and the journal are written by the program alone: they come into a school that
    // has none yet (a school moved), never beside rows already there.
    if (Schema::isOwnTable(def->name)) {
        QString error;
        // A failed count stops the import just as a non-empty one does, before stdin is read.
        const std::optional<qint64> rows = store.readInteger(
            QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(def->name)), {}, &error);
        if (!error.isEmpty() || rows.value_or(0) > 0) {
            say(error.isEmpty()
                    ? QStringLiteral("Import refusé, rien n'a été écrit. « %1 » est tenue par le "
                                     "programme : elle ne s'importe que dans une école qui n'en a "
                                     "encore aucune ligne.")
                          .arg(def->name)
                    : error);
            return exitcodes::Failure;
        }
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        say(QStringLiteral("Lecture de l'entrée standard impossible."));
        return exitcodes::Failure;
    }
    ImportOptions options;
    QStringList keptHashes;
    // For the accounts table, each row is reworked before it is written: the level fields are
    // checked and the password is hashed.
    if (def->name == tables::Utilisateurs) {
        namespace F = fields::Utilisateurs;
        const int passe = def->fieldIndex(F::Passe);
        const int type = def->fieldIndex(F::Type);
        const int level = def->fieldIndex(F::Numero);
        const int user = def->fieldIndex(F::Utilisateur);
        // The field indexes are captured by value. keptHashes is captured by reference, because it
        // is reported after the import ends.
        options.prepareRow = [=, &keptHashes](std::vector<QVariant> &row, QString *why) {
            // The rights come from `Numéro` and the screen shows `Type`: both must be one of
            // the program's own levels, and the same one.
            if (!accountLevelOf(row[size_t(type)], row[size_t(level)], why))
                return false;
            QVariant &password = row[size_t(passe)];
            // An empty password is refused rather than hashed.
            if (password.toString().isEmpty()) {
                *why = QStringLiteral("champ « Passe » vide : donnez le mot de passe du compte en "
                                      "clair, il sera chiffré.");
                return false;
            }
            QString given = password.toString();
            const QString stored = storedPassword(given);
            // An empty result from storedPassword means no hash could be made.
            if (stored.isEmpty()) {
                *why = PasswordHashFailure;
                return false;
            }
            password = stored;
            // A clear-text password is replaced by its hash and the clear copy wiped. A value
            // already in hash form is kept, and the account is named in a note afterwards.
            if (stored != given)
                wipePassword(given);
            else
                keptHashes << row[size_t(user)].toString();
            return true;
        };
    }
    // A long import says where it is, so that nobody takes it for a hang.
    QElapsedTimer clock;
    clock.start();
    qint64 lastSaid = 0;
    // Silent for the first 3 seconds, then at most once every 2 seconds: with frequent calls, a
    // line at about 3.1 s, the next no earlier than 5.1 s, and so on.
    options.progress = [&clock, &lastSaid](qint64 lines) {
        if (clock.elapsed() > 3000 && clock.elapsed() - lastSaid >= 2000) {
            lastSaid = clock.elapsed();
            say(QStringLiteral("Import en cours : %1 lignes lues…").arg(lines));
        }
    };
    QString error;
    // importCsv returns a negative count when it refuses the import, and the message then says
    // nothing was written.
    const qint64 added = importCsv(store, *def, in, &error, options);
    if (added < 0) {
        say(QStringLiteral("Import refusé, rien n'a été écrit. %1").arg(error));
        return exitcodes::Failure;
    }
    if (!keptHashes.isEmpty()) {
        say(QStringLiteral("Note : le mot de passe de %1 était déjà chiffré ; il a été repris tel "
                           "quel.")
                .arg(keptHashes.join(QStringLiteral(", "))));
    }
    say(QStringLiteral("%1 ligne(s) ajoutée(s) à %2.").arg(added).arg(def->name));
    return exitcodes::Success;
}

// Says how far a long backup or restore is on stderr, so that nobody takes it for a hang.
CopyProgress progressOnTerminal(const QString &what)
{
    // The clock and the last time said are shared pointers, because the returned callback is
    // copied and outlives this call; every copy shares one clock.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto lastSaid = std::make_shared<qint64>(0);
    return [clock, lastSaid, what](double done) {
        if (clock->elapsed() > 3000 && clock->elapsed() - *lastSaid >= 2000) {
            *lastSaid = clock->elapsed();
            // done is a fraction: 0.425 prints as 42 %, truncated by the int cast.
            say(QStringLiteral("%1 : %2 %").arg(what).arg(int(done * 100)));
        }
        // Always returns true, so the backup or restore is never cancelled from here.
        return true;
    };
}

// A backup or restore run from the command line, in the journal under the system's user name.
void journalFromCommandLine(Store &store, QStringView kind, const QString &detail)
{
    // The program's own tables are added to the store first. If that fails, the operation goes
    // unjournaled, but the command still returns its own result.
    std::vector<const TableDef *> present;
    QString error;
    if (!store.addOwnTables(&present, &error)) {
        say(QStringLiteral("Le journal des opérations n'a pas pu noter l'opération : %1")
                .arg(error));
        return;
    }
    OperationJournal journal(store);
    // Entries name the USER environment variable, or ? when it is unset.
    journal.setAccount(QStringLiteral("ligne de commande (%1)")
                           .arg(qEnvironmentVariable("USER", QStringLiteral("?"))));
    const Outcome outcome = journal.record(kind, detail);
    if (!outcome.isDone())
        say(QStringLiteral("Le journal des opérations n'a pas pu noter l'opération : %1")
                .arg(outcome.text()));
}

int runBackup(const Invocation &inv, const WorkFolder &folder)
{
    const QDate today = Clock::today();
    // The default target is built from the working folder and today's date; --to FILE, given as
    // exactly two arguments, replaces it.
    QString target = backupArchivePath(folder, today);
    const QStringList &args = inv.arguments;
    if (args.size() == 2 && args[0] == u"--to" && !args[1].isEmpty()) {
        target = args[1];
    } else if (!args.isEmpty()) {
        say(QStringLiteral("Utilisation : tavelo [--home DOSSIER] backup [--to FICHIER]"));
        return exitcodes::BadArguments;
    }
    Store store;
    QString error;
    if (!store.open(folder.databaseAddress(), folder.databasePassword(), &error)) {
        say(error);
        return exitcodes::Failure;
    }
    // Loaded before the archive is written, so the backup date can be recorded right after it.
    Table settings(store, *Schema::table(tables::Parametres));
    if (!settings.Refresh()) {
        say(settings.lastError());
        return exitcodes::Failure;
    }
    BackupOptions options;
    options.progress = progressOnTerminal(QStringLiteral("Sauvegarde en cours"));
    // WriteBackupArchive takes the folder and the target path, not the store opened here.
    if (!WriteBackupArchive(folder, target, &error, options)) {
        say(QStringLiteral("La sauvegarde a échoué : %1").arg(error));
        return exitcodes::Failure;
    }
    say(QStringLiteral("Sauvegarde écrite : %1").arg(target));
    // If the date cannot be recorded, the archive is still on disk, but the command exits with
    // Failure.
    if (!recordBackupDate(settings, today, &error)) {
        say(QStringLiteral("La date de la sauvegarde n'a pas pu être notée : %1").arg(error));
        return exitcodes::Failure;
    }
    // Journaled last, only after the date has been recorded; a journal failure is only reported.
    journalFromCommandLine(store, operationkinds::Backup,
                           QStringLiteral("Archive écrite : %1").arg(target));
    return exitcodes::Success;
}

int runRestore(const Invocation &inv, const WorkFolder &folder)
{
    if (inv.arguments.size() != 1 || inv.arguments[0].isEmpty()) {
        say(QStringLiteral("Utilisation : tavelo [--home DOSSIER] restore FICHIER.zip"));
        return exitcodes::BadArguments;
    }
    // The plan works in two steps: install runs only when prepare succeeds, and a failure in
    // either gives the same refusal message.
    RestorePlan plan(folder, inv.arguments[0]);
    QString error;
    if (!plan.prepare(Clock::now(), &error,
                      progressOnTerminal(QStringLiteral("Restauration en cours")))
        || !plan.install(&error)) {
        say(QStringLiteral("Restauration refusée, rien n'a été changé. %1").arg(error));
        return exitcodes::Failure;
    }
    say(restoredText(plan.school(), plan.keptCopy()));
    // The restored school is opened afresh to journal the restore; if it cannot be opened, the
    // restore still counts as done.
    Store store;
    if (store.open(folder.databaseAddress(), folder.databasePassword(), &error))
        journalFromCommandLine(store, operationkinds::Restore,
                               QStringLiteral("Archive restaurée : %1 ; l'école d'avant est "
                                              "gardée dans %2")
                                   .arg(inv.arguments[0], plan.keptCopy()));
    return exitcodes::Success;
}

int runMigrate(const Invocation &inv, const WorkFolder &folder)
{
    const QString usage = QStringLiteral(
        "Utilisation : tavelo [--home DOSSIER] migrate --to-server \"MOTS-CLÉS\" "
        "[--allow-superuser]\n"
        "        ou : tavelo [--home DOSSIER] --server \"MOTS-CLÉS\" migrate --to-file");
    const QStringList &args = inv.arguments;
    bool toFile = false;
    bool allowSuperuser = false;
    QString server;
    // Any word other than the three options, or a --to-server with no value after it, shows the
    // usage.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--to-file") {
            toFile = true;
        } else if (args[i] == u"--allow-superuser") {
            allowSuperuser = true;
        } else if (args[i] == u"--to-server" && i + 1 < args.size()) {
            server = args[++i];
        } else {
            say(usage);
            return exitcodes::BadArguments;
        }
    }
    // The two sides are equal when both --to-file and --to-server were given or neither was;
    // either way the usage is shown.
    if (toFile == !server.isEmpty()) {
        say(usage);
        return exitcodes::BadArguments;
    }
    if (const QString problem = toFile ? QString() : serverKeywordsProblem(server);
        !problem.isEmpty()) {
        say(problem);
        return exitcodes::BadArguments;
    }
    QString error;
    SchoolTally tally;
    const auto progress = progressOnTerminal(QStringLiteral("Copie en cours"));
    // For a move to a server, the source has its server cleared, so the school is read from the
    // local file even if --server came before the command.
    WorkFolder source = folder;
    if (!toFile)
        source.setServer(QString());
    // A move to file copies from the server the folder names into its database file.
    const bool copied = toFile
        ? moveSchoolToFile(folder, &tally, &error, progress)
        : moveSchoolToServer(source, server, allowSuperuser, &tally, &error, progress);
    if (!copied) {
        say(QStringLiteral("La copie a échoué ; rien n'a été changé. %1").arg(error));
        return exitcodes::Failure;
    }
    say(toFile ? QStringLiteral("École copiée du serveur dans %1.").arg(folder.databasePath())
               : QStringLiteral("École copiée sur le %1 ; le fichier %2 n'a pas été modifié.")
                     .arg(DatabaseAddress::ofServer(server).shown(), folder.databasePath()));
    // The tally filled by the copy step is printed one line per table.
    say(QStringLiteral("Vérifié table par table (lignes et totaux, identiques des deux côtés) :"));
    sayTally(tally);
    if (!toFile)
        say(QStringLiteral("Pour que les postes travaillent sur le serveur, nommez-le dans "
                           "tavelo.ini (clés ServeurHote, ServeurPort, ServeurBase, "
                           "ServeurUtilisateur, ServeurTLS ou ServeurService)."));
    return exitcodes::Success;
}

// An attendance sheet's dates not given on the command line follow DT1 (today when it is not
// given either) a week apart, as the sheet's dialog spreads them.
void addLessonDates(QVariantMap &values)
{
    const QString firstKey = QStringLiteral("DT1");
    // A DT1 that is missing or not a date falls back to today.
    const QDate first = parseDate(values.value(firstKey).toString()).value_or(Clock::today());
    const QVariantMap spread
        = attendance::sheetValues(attendance::spreadLessonDates(first), attendance::MaxDates);
    // Values given on the command line win; only the keys still missing are filled from the
    // spread.
    for (auto it = spread.begin(); it != spread.end(); ++it)
        if (!values.contains(it.key()))
            values.insert(it.key(), it.value());
}

// Prints one catalogue report into one or more files. After parsing, it loads the report
// definition and opens the tables the report reads, plus any it also needs. It builds computed
// views for class lists, debt reports, the day's till and finance reports. It then applies filter,
// sort and key before writing each output.
int runPrint(const Invocation &inv, const WorkFolder &folder, const ProgramFiles &program)
{
    QString name;
    QString filter;
    QString sort;
    QString key;
    QString pdf;
    std::vector<std::pair<QString, ReportFormat>> outputs;
    bool hasFilter = false;
    bool hasKey = false;
    QVariantMap values;
    const QStringList &args = inv.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool withValue = i + 1 < args.size();
        if (a == u"--filter" && withValue) {
            filter = args[++i];
            hasFilter = true;
        } else if (a == u"--sort" && withValue) {
            sort = args[++i];
        } else if (a == u"--key" && withValue) {
            key = args[++i];
            hasKey = true;
        } else if ((a == u"--pdf" || a == u"--html" || a == u"--odt" || a == u"--text")
                   && withValue) {
            // Each output option adds a path and a format; several may be given and are written in
            // order.
            outputs.emplace_back(args[++i],
                                 a == u"--pdf"        ? ReportFormat::Pdf
                                     : a == u"--html" ? ReportFormat::Html
                                     : a == u"--odt"  ? ReportFormat::Odt
                                                      : ReportFormat::Text);
            // pdf only records that some output was given, whatever its format; it holds the last
            // path.
            pdf = outputs.back().first;
        } else if (a == u"--value" && withValue && args[i + 1].indexOf(u'=') > 0) {
            const QString pair = args[++i];
            const qsizetype eq = pair.indexOf(u'=');
            values.insert(pair.left(eq), pair.mid(eq + 1));
        } else if (!a.startsWith(u"--") && name.isEmpty()) {
            name = a;
        } else {
            say(QStringLiteral("Argument inconnu pour print : %1").arg(a));
            return exitcodes::BadArguments;
        }
    }
    if (name.isEmpty() || pdf.isEmpty()) {
        say(QStringLiteral(
            "Utilisation : tavelo [--home DOSSIER] print ÉTAT [--filter EXPR] "
            "[--sort \"CHAMP ASC\"] [--key N] [--value NOM=TEXTE] --pdf|--html|--odt|--text "
            "FICHIER"));
        return exitcodes::BadArguments;
    }
    if (!isCatalogueReport(name)) {
        say(QStringLiteral("État inconnu : « %1 ». Les états sont : %2.")
                .arg(name, reportCatalogue().join(QStringLiteral(", "))));
        return exitcodes::BadArguments;
    }
    bool keyIsNumber = false;
    // An empty key fails to convert too, but only a key that was given is checked.
    const qint64 keyValue = key.toLongLong(&keyIsNumber);
    if (hasKey && !keyIsNumber) {
        say(QStringLiteral("--key attend le numéro d'une ligne, pas « %1 ».").arg(key));
        return exitcodes::BadArguments;
    }
    ReportRequest request;
    request.name = name;
    request.values = values;
    request.workFolderReports = folder.reportsFolder();
    request.programReports = program.reportsFolder();
    // The definition names the table the options act on; read it before the whole school.
    QString error;
    const auto definition = loadReportDefinition(
        reportDefinitionPath(name, request.workFolderReports, request.programReports), &error);
    if (!definition) {
        say(error);
        return exitcodes::Failure;
    }
    // Only the tables the report reads: a school of 100,000 students opens in a moment.
    Store store;
    if (!store.open(folder.databaseAddress(), folder.databasePassword(), &error,
                    Store::Access::ReadOnly)) {
        say(error);
        return exitcodes::Failure;
    }
    // A class list prints the classes of a course type computed from the enrolments, as the
    // consultation's class view shows them, not the register the half-hour rebuild keeps.
    const bool classList = name == u"Classes1" || name == u"Classes2";
    // The debtor list and a statement are computed from the payments and the students, as
    // their screens compute them.
    const bool debtList = viewTable(definition->table) != nullptr;
    // Starts as the tables the definition reads, then grows or shrinks for each computed view.
    QStringList needed = tablesOfReport(*definition);
    if (classList && !needed.contains(tables::PlanningCours))
        needed << tables::PlanningCours.toString();
    if (debtList) {
        // Computed view names are not real tables, so they are dropped and their sources, students
        // and payments, are opened instead.
        needed.removeIf([](const QString &t) { return viewTable(t) != nullptr; });
        for (QStringView more : {tables::Etudiant, tables::Paiement})
            if (!needed.contains(more))
                needed << more.toString();
    }
    // The day's till is added up from the journal, as the journal screen's "Caisse du jour" is.
    const bool tillDay = definition->table == TillDayTableName;
    if (tillDay) {
        // The till name is not a real table either; the operations journal replaces it.
        needed.removeAll(TillDayTableName.toString());
        needed << tables::JournalOperations.toString();
    }
    // A finance report is computed from the whole school, as its screen computes it.
    const std::optional<FinanceReportKind> finance = financeReportKind(name);
    if (finance)
        needed.removeAll(FinanceTableName.toString());
    // Settings are added for every report; payments are added here only for FichierEtudiant.
    for (QStringView more : {tables::Parametres, tables::Paiement})
        if (!needed.contains(more) && (more != tables::Paiement || name == u"FichierEtudiant"))
            needed << more.toString();
    std::vector<std::unique_ptr<Table>> opened;
    for (const QString &t : std::as_const(needed)) {
        const TableDef *def = Schema::table(t);
        // Each table is checked and then loaded in full; the first failure stops the print.
        if (!def || !store.checkTable(*def, &error)) {
            say(error);
            return exitcodes::Failure;
        }
        opened.push_back(std::make_unique<Table>(store, *def));
        if (!opened.back()->Refresh()) {
            say(opened.back()->lastError());
            return exitcodes::Failure;
        }
    }
    std::unique_ptr<ClassView> classView;
    if (classList) {
        classView = std::make_unique<ClassView>(store);
        const Table *planning = nullptr;
        // Found among the opened tables, where PlanningCours was put by the needed list above.
        for (const auto &table : opened)
            if (table->def().name == tables::PlanningCours)
                planning = table.get();
        const auto type = name == u"Classes1" ? vocabulary::CourseType::Support
                                              : vocabulary::CourseType::Improvement;
        // Rebuilt from the planning with a filter of the course type and the Niveau and Matiere
        // values, empty when not given.
        if (!classView->rebuild(*planning,
                                consultation::classCourseFilter(
                                    type, values.value(QStringLiteral("Niveau")).toString(),
                                    values.value(QStringLiteral("Matiere")).toString()),
                                &error)) {
            say(error);
            // A rebuild failure is treated as bad input.
            return exitcodes::BadArguments;
        }
    }
    std::unique_ptr<DebtView> debtView;
    if (debtList) {
        // Finds an opened table by name; the front table is returned when none matches.
        const auto table = [&opened](QStringView t) -> const Table & {
            for (const auto &open : opened)
                if (open->def().name == t)
                    return *open;
            return *opened.front();
        };
        const Table &payments = table(tables::Paiement);
        const Table &students = table(tables::Etudiant);
        debtView = std::make_unique<DebtView>(store, definition->table);
        if (definition->table == views::ReleveCompte) {
            // The key names the student whose statement prints.
            if (!hasKey) {
                say(QStringLiteral("« %1 » imprime le relevé d'un étudiant : donnez son numéro "
                                   "avec --key.")
                        .arg(name));
                return exitcodes::BadArguments;
            }
            // The statement lines for the keyed student feed both the view and the figures; the
            // figures never override a --value.
            const std::vector<StatementLine> lines = accountStatement(payments, keyValue);
            debtView->show(lines);
            const QVariantMap figures = statementValues(students, payments, keyValue, lines);
            for (auto it = figures.begin(); it != figures.end(); ++it)
                if (!request.values.contains(it.key()))
                    request.values.insert(it.key(), it.value());
            // The key chose the student, not a row of the statement view, so it is not looked up
            // again below.
            hasKey = false;
        } else {
            // Other debt reports list every debtor, sorted by amount.
            debtView->show(debtorList(payments, students, {}, DebtorOrder::Amount));
        }
    }
    std::unique_ptr<TillView> till;
    if (tillDay) {
        const QString given = values.value(QStringLiteral("Jour")).toString();
        // With no Jour, the day is today; a Jour that was given must parse as a date.
        const std::optional<QDate> day = given.isEmpty() ? Clock::today() : parseDate(given);
        if (!day) {
            say(QStringLiteral("« Jour » doit être une date jj/mm/aaaa : « %1 ».").arg(given));
            return exitcodes::BadArguments;
        }
        till = std::make_unique<TillView>(store);
        for (const auto &table : opened)
            if (table->def().name == tables::JournalOperations)
                till->show(computeTillDay(*table, *day));
        // Jour is written back in the program's date format whether it was given or defaulted;
        // Heure is set only when not given.
        request.values.insert(QStringLiteral("Jour"), formatDate(*day));
        if (!request.values.contains(QStringLiteral("Heure")))
            request.values.insert(QStringLiteral("Heure"),
                                  Clock::now().time().toString(QStringLiteral("HH:mm")));
    }
    std::unique_ptr<FinanceView> financeView;
    if (finance) {
        // The year and month asked for with --value Annee=2026 [--value Mois=3]; this year.
        bool yearRead = true;
        bool monthRead = true;
        const QString year = values.value(QStringLiteral("Annee")).toString();
        const QString month = values.value(QStringLiteral("Mois")).toString();
        // For example, --value Annee=2026 --value Mois=3 gives {2026, 3}; without Mois the month
        // is 0, which the range check allows.
        const FinancePeriod period{year.isEmpty() ? Clock::today().year() : year.toInt(&yearRead),
                                   month.isEmpty() ? 0 : month.toInt(&monthRead)};
        // The year must be 1900 to 9999 and read as a number; the month 0 to 12.
        if (!yearRead || period.year < 1900 || period.year > 9999 || !monthRead || period.month < 0
            || period.month > 12) {
            say(QStringLiteral("« Annee » est une année (2026) et « Mois » un mois de 1 à 12 : "
                               "« %1 », « %2 ».")
                    .arg(year, month));
            return exitcodes::BadArguments;
        }
        // The finance report opens its own Database on the school, apart from the read-only store
        // used for the other tables.
        Database school;
        if (!school.open(folder.databaseAddress(), folder.databasePassword(), &error)) {
            say(error);
            return exitcodes::Failure;
        }
        const FinanceReport report = financeReport(school, *finance, period);
        financeView = std::make_unique<FinanceView>(store);
        financeView->show(report);
        request.values.insert(QStringLiteral("Periode"), report.period.text());
    }
    // Every report whose name starts this way gets the week-apart dates, whatever follows in the
    // name.
    if (name.startsWith(u"FeuillePrésence"))
        addLessonDates(request.values);
    // Resolves a table name for the report, computed views first, then the opened tables; gives
    // null for anything else.
    const TableSource source
        = [&opened, &classView, &debtView, &till, &financeView](QStringView t) -> Table * {
        if (classView && t == tables::Classes)
            return &classView->table();
        if (debtView && t == debtView->table().def().name)
            return &debtView->table();
        if (till && t == TillDayTableName)
            return &till->table();
        if (financeView && t == FinanceTableName)
            return &financeView->table();
        for (const auto &table : opened)
            if (table->def().name == t)
                return table.get();
        return nullptr;
    };
    // Filter, sort and key act on whichever table source returns for the definition, computed view
    // or real.
    Table &table = *source(definition->table);
    if (hasFilter && !table.SetFilter(filter)) {
        say(table.lastError());
        return exitcodes::BadArguments;
    }
    if (!sort.isEmpty() && !table.SetSort(sort)) {
        say(table.lastError());
        return exitcodes::BadArguments;
    }
    // With --key, the row with that number must be among those the filter kept; otherwise nothing
    // is written.
    if (hasKey && !table.locateKey(keyValue)) {
        say(QStringLiteral("Aucune ligne de %1 ne porte le numéro %2 parmi celles retenues ; "
                           "aucun fichier n'est écrit.")
                .arg(definition->table)
                .arg(keyValue));
        return exitcodes::Failure;
    }
    // The command line stands for the student list, which hands the file its figures.
    if (name == u"FichierEtudiant" && table.RecordCount() > 0) {
        // Figures come from the payments of the student at the current row, after filter and key,
        // and never override a --value.
        const QVariantMap figures
            = studentFileValues(*source(tables::Paiement), table.integer(fields::Etudiant::Code))
                  .reportValues();
        for (auto it = figures.begin(); it != figures.end(); ++it)
            if (!request.values.contains(it.key()))
                request.values.insert(it.key(), it.value());
    }
    QElapsedTimer clock;
    clock.start();
    qint64 lastSaid = 0;
    // Same pacing as the import: the first line after 3 s, then at most one every 2 s; returning
    // true never cancels.
    auto progress = [&clock, &lastSaid](qint64 done, qint64 total) {
        if (clock.elapsed() > 3000 && clock.elapsed() - lastSaid >= 2000) {
            lastSaid = clock.elapsed();
            say(QStringLiteral("Impression en cours : %1 lignes sur %2…").arg(done).arg(total));
        }
        return true;
    };
    for (const auto &[path, format] : outputs) {
        QString message;
        // Outputs are written one by one. An unknown report stops with BadArguments and any other
        // failure with Failure; files already written stay on disk.
        switch (printReportToFile(request, source, path, format, &message, progress)) {
        case ReportOutcome::Written:
            say(QStringLiteral("État « %1 » écrit : %2").arg(name, path));
            break;
        case ReportOutcome::UnknownReport:
            say(message);
            return exitcodes::BadArguments;
        default:
            say(message);
            return exitcodes::Failure;
        }
    }
    return exitcodes::Success;
}

} // namespace

// Options before the command word are global. Once a command is found, every later word except
// --help or -h goes into the command's arguments. For example, --home /x export --help sets home,
// the command export and help.
Invocation parseCommandLine(const QStringList &arguments)
{
    Invocation inv;
    // The splash is on unless TAVELO_NO_SPLASH holds a non-empty value or --no-splash is given.
    inv.splash = qEnvironmentVariable("TAVELO_NO_SPLASH").isEmpty();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!inv.command.isEmpty()) {
            if (a == u"--help" || a == u"-h")
                inv.help = true;
            else
                inv.arguments << a;
        } else if (a == u"--home") {
            // The first problem ends the parse with error set; fields already read stay in the
            // result.
            if (i + 1 >= arguments.size()) {
                inv.error = QStringLiteral("--home attend un dossier.");
                return inv;
            }
            inv.home = arguments[++i];
            if (inv.home.isEmpty()) {
                inv.error = QStringLiteral("--home attend un dossier, pas un texte vide.");
                return inv;
            }
        } else if (a.startsWith(u"--home=")) {
            inv.home = a.mid(7);
            if (inv.home.isEmpty()) {
                inv.error = QStringLiteral("--home attend un dossier, pas un texte vide.");
                return inv;
            }
        } else if (a == u"--server" || a.startsWith(u"--server=")) {
            if (a == u"--server" && i + 1 >= arguments.size()) {
                inv.error = QStringLiteral("--server attend les mots-clés du serveur.");
                return inv;
            }
            // Server keywords are checked here, so a bad --server fails before any command runs.
            inv.server = a == u"--server" ? arguments[++i] : a.mid(9);
            if (const QString problem = serverKeywordsProblem(inv.server); !problem.isEmpty()) {
                inv.error = problem;
                return inv;
            }
        } else if (a == u"--no-splash") {
            inv.splash = false;
        } else if (a == u"--help" || a == u"-h") {
            inv.help = true;
        } else if (a == u"--version") {
            inv.version = true;
        } else if (!commandUsage(a).isEmpty()) {
            inv.command = a;
        } else {
            inv.error = QStringLiteral("Argument inconnu : %1").arg(a);
            return inv;
        }
    }
    return inv;
}

int runCommand(const Invocation &inv, const ProgramFiles &program)
{
    // The folder and the server override are settled once here, for every command.
    WorkFolder folder = chooseWorkFolder(inv.home, program);
    if (!inv.server.isEmpty())
        folder.setServer(inv.server);
    // What a killed backup, restore or creation left is no use to anyone and holds the school.
    for (const QString &dir : {folder.root(), QFileInfo(folder.databasePath()).absolutePath()})
        backupfiles::removeAbandonedTemporaries(dir);
    if (inv.command == u"init")
        return runInit(inv, folder);
    if (inv.command == u"export")
        return runExport(inv, folder);
    if (inv.command == u"import")
        return runImport(inv, folder);
    if (inv.command == u"backup")
        return runBackup(inv, folder);
    if (inv.command == u"restore")
        return runRestore(inv, folder);
    if (inv.command == u"migrate")
        return runMigrate(inv, folder);
    // print reaches this point under the GUI application main built for it.
    if (inv.command == u"print")
        return runPrint(inv, folder, program);
    // A command with usage text but no runner here gets the general usage and BadArguments.
    say(usageText());
    return exitcodes::BadArguments;
}

} // namespace tavelo
