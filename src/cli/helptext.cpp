/*
 * Holds the command line's French help texts in one static table and builds the help pages from
 * it. Each table entry gives a command's name, a one-line summary and its full help page.
 * usageText pads every name and summary into one aligned line per command and places those lines,
 * with the program version, into a fixed page of general options. commandUsage looks a command's
 * page up by name in the same table, and versionText prints the version alone. A command added to
 * the table therefore shows in both the general list and its own --help.
 */
#include "cli/helptext.h"

#include "core/startup/version.h"

namespace tavelo {

// The table is a function-local static. It is built once, on the first call, and every later
// caller gets a const reference to the same list. Since C++11 that first construction is
// thread-safe, and the reference stays valid until the program exits.
const QList<CommandHelp> &commandHelps()
{
    // Entries are brace-initialised in CommandHelp's field order: name, summary, whole text. Their
    // order here is the order of the usage page's command list. Every text ends in a newline so it
    // prints as whole lines. Option columns inside the texts are aligned by hand with spaces, so a
    // longer option name means realigning the lines around it.
    static const QList<CommandHelp> helps = {
        {QStringLiteral("init"),
         QStringLiteral("crée une nouvelle école (--demo : une école de démonstration)"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] init [--demo] [--server \"MOTS-CLÉS\"]\n"
             "\n"
             "Crée une nouvelle école dans le dossier de travail : la base de données et son\n"
             "premier administrateur. Une école qui existe déjà n'est jamais remplacée.\n"
             "\n"
             "  --demo    remplit l'école : environ 60 étudiants et leurs cours, 8 enseignants,\n"
             "            cinq mois de paiements, des dépenses, les deux listes de prix\n"
             "  --server \"MOTS-CLÉS\"\n"
             "            crée l'école sur une base vide d'un serveur PostgreSQL, nommée par\n"
             "            les mots-clés de libpq (\"service=ecole\" ou \"host=… dbname=…\n"
             "            user=…\"), tout ou rien ; refusé pour un superutilisateur du\n"
             "            serveur sauf avec --allow-superuser\n"
             "\n"
             "L'administrateur est lu dans TAVELO_ADMIN_NAME et TAVELO_ADMIN_PASSWORD, sinon\n"
             "demandé au terminal. Sans mot de passe, un mot de passe est créé et affiché une\n"
             "seule fois.\n")},
        {QStringLiteral("migrate"),
         QStringLiteral("copie l'école du fichier vers un serveur PostgreSQL, ou l'inverse"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] migrate --to-server \"MOTS-CLÉS\" "
             "[--allow-superuser]\n"
             "        ou : tavelo [--home DOSSIER] --server \"MOTS-CLÉS\" migrate --to-file\n"
             "\n"
             "--to-server copie toutes les tables de la base de données du dossier de travail\n"
             "dans une base vide du serveur, clés comprises, en une seule transaction ; le\n"
             "fichier n'est pas modifié. --to-file fait l'inverse : l'école du serveur est\n"
             "copiée dans la base de données du dossier de travail, qui ne doit pas exister.\n"
             "Après la copie, le nombre de lignes et les totaux d'argent de chaque table sont\n"
             "comparés des deux côtés ; la copie n'est gardée que s'ils sont identiques.\n"
             "\n"
             "Le mot de passe du serveur ne se donne jamais ici : il est lu dans ~/.pgpass.\n")},
        {QStringLiteral("export"),
         QStringLiteral("écrit les lignes d'une table en CSV sur la sortie"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] export TABLE [--filter EXPR] "
             "[--sort \"CHAMP ASC\"] [--xlsx FICHIER]\n"
             "\n"
             "Écrit les lignes de TABLE en CSV (UTF-8, une ligne d'en-tête avec les noms des\n"
             "champs) sur la sortie standard.\n"
             "\n"
             "  --filter EXPR        seules les lignes qui répondent au filtre, par exemple\n"
             "                       \"NomPrénom like '*ali*' or Ville like 'Oran'\"\n"
             "  --sort \"CHAMP ASC\"   l'ordre des lignes (ASC ou DESC)\n"
             "  --xlsx FICHIER       un classeur Excel à la place du CSV : montants en\n"
             "                       nombres au format DA, dates en dates, en-tête figé\n"
             "\n"
             "Le mot de passe des utilisateurs (Passe) est laissé vide ; le classeur ne\n"
             "l'a pas, ni les images.\n")},
        {QStringLiteral("import"),
         QStringLiteral("ajoute à une table les lignes d'un CSV lu sur l'entrée"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] import TABLE < lignes.csv\n"
             "\n"
             "Ajoute à TABLE les lignes du CSV lu sur l'entrée standard : toutes ou aucune.\n"
             "Le CSV est en UTF-8, avec une ligne d'en-tête des noms de champs ; les dates\n"
             "s'écrivent JJ/MM/AAAA, les nombres en chiffres avec un point décimal au plus.\n"
             "La première valeur refusée est nommée par sa ligne et son champ, et rien n'est\n"
             "écrit.\n")},
        {QStringLiteral("backup"), QStringLiteral("écrit une archive zip de la base"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] backup [--to FICHIER]\n"
             "\n"
             "Écrit une archive zip de la base de données, prise pendant que le programme\n"
             "peut tourner.\n"
             "\n"
             "  --to FICHIER    le nom de l'archive (par défaut DBTavelo_le_JJMMAAAA.zip dans\n"
             "                  le dossier de travail)\n")},
        {QStringLiteral("restore"),
         QStringLiteral("remplace la base par celle d'une archive vérifiée"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] restore FICHIER.zip\n"
             "\n"
             "Vérifie l'archive, puis met sa base de données à la place de celle du dossier\n"
             "de travail. La base remplacée est gardée à côté sous le nom\n"
             "BDTavelo_avant_restauration_le_JJMMAAAA_hhmmss.mdb. Une archive refusée ne\n"
             "change rien.\n")},
        {QStringLiteral("print"),
         QStringLiteral("imprime un état du catalogue (PDF, HTML, ODF ou texte)"),
         QStringLiteral(
             "Utilisation : tavelo [--home DOSSIER] print ÉTAT [--filter EXPR] "
             "[--sort \"CHAMP ASC\"] [--key N]\n"
             "                     [--value NOM=TEXTE] --pdf|--html|--odt|--text FICHIER\n"
             "\n"
             "Imprime un état du catalogue (ListeEtudiants, ListePaiement, FichierPaiement,\n"
             "Frais…) dans un ou plusieurs fichiers, sans fenêtre.\n"
             "\n"
             "  --filter EXPR        les lignes de la table de l'état, comme un écran les filtre\n"
             "  --sort \"CHAMP ASC\"   leur ordre\n"
             "  --key N              la ligne de code N, pour les états d'une seule fiche\n"
             "  --value NOM=TEXTE    une valeur que l'écran donnerait à l'état : Date1 et Date2\n"
             "                       (ListePaiement), Mois (Frais), TousLesBadges=1 ; Niveau et\n"
             "                       Matiere (Classes1, Classes2) ; DT1=JJ/MM/AAAA\n"
             "                       (FeuillePrésence…, les autres dates suivent de semaine en\n"
             "                       semaine)\n"
             "  --pdf FICHIER        écrit un PDF\n"
             "  --html FICHIER       écrit une page HTML\n"
             "  --odt FICHIER        écrit un texte ODF\n"
             "  --text FICHIER       écrit un texte brut\n"
             "\n"
             "Un état sans ligne à imprimer n'écrit aucun fichier (code 1). Les définitions des\n"
             "états sont lues dans Imprimer/ du dossier de travail, sinon dans celles livrées\n"
             "avec le programme.\n")},
    };
    return helps;
}

// Builds the command list first and then fills the fixed page with it. The page therefore always
// matches the table, whatever commands it holds.
QString usageText()
{
    // Accumulates one line per command, each ending in a newline, so the page's %2 can be followed
    // directly by a blank line.
    QString commands;
    // The negative field width in arg(name, -9) left-justifies the name in 9 characters, padding
    // with spaces. "init" becomes "init" plus five spaces, and the line reads two spaces, that
    // padded name, one space, then the summary. A name of 9 or more characters is not cut and
    // pushes its summary to the right. The second arg then fills %2, the lowest placeholder left.
    for (const CommandHelp &help : commandHelps())
        commands += QStringLiteral("  %1 %2\n").arg(help.name, -9).arg(help.summary);
    // The two-argument arg replaces %1 with the version and %2 with the command list in a single
    // pass. A "%" sequence inside a summary is therefore never substituted again.
    return QStringLiteral(
               "Tavelo %1 — gestion d'école privée\n"
               "\n"
               "Utilisation :\n"
               "  tavelo [--home DOSSIER] [--no-splash]\n"
               "  tavelo [--home DOSSIER] COMMANDE [ARGUMENTS]\n"
               "  tavelo COMMANDE --help\n"
               "  tavelo --version\n"
               "\n"
               "Sans commande, Tavelo ouvre ses fenêtres.\n"
               "\n"
               "Commandes :\n"
               "%2"
               "\n"
               "Options :\n"
               "  --home DOSSIER   le dossier de travail de l'école\n"
               "  --server \"MOTS-CLÉS\"\n"
               "                   l'école sur un serveur PostgreSQL, nommé par les mots-clés\n"
               "                   de libpq, à la place de ce que dit tavelo.ini\n"
               "  --no-splash      sans l'écran de démarrage (aussi TAVELO_NO_SPLASH=1)\n"
               "  -h, --help       cette aide ; après une commande, l'aide de la commande\n"
               "  --version        la version du programme\n"
               "\n"
               "Le dossier de travail est --home, sinon TAVELO_HOME, sinon, pour le programme\n"
               "installé, ~/.local/share/Tavelo (créé au besoin), et pour le programme lancé\n"
               "depuis son dossier de compilation, ce dossier. Il contient la base de données,\n"
               "Fichiers/, Imprimer/, tavelo.ini et les sauvegardes.\n"
               "\n"
               "Les erreurs sont écrites sur la sortie d'erreur. Codes de sortie : 0 réussite,\n"
               "1 échec, 2 arguments invalides.\n")
        .arg(programVersion(), commands);
}

// Returns the whole help page of one command, used for `tavelo COMMAND --help`.
QString commandUsage(QStringView command)
{
    // A linear search of the same table; it is short enough that no index is kept.
    for (const CommandHelp &help : commandHelps()) {
        // QString compared with QStringView is exact and case-sensitive, so "Init" or "init "
        // match nothing. The first entry with that name wins.
        if (help.name == command)
            return help.text;
    }
    // Every page in the table is non-empty, so an empty result can only mean the name is not a
    // command. Callers can tell the two cases apart with isEmpty.
    return {};
}

QString versionText()
{
    // Uses the same programVersion() as the usage page's first line, so the two never disagree.
    return QStringLiteral("Tavelo %1\n").arg(programVersion());
}

} // namespace tavelo
