#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultSet.h"
#include "standins/DemoData.h"
#include "standins/Documents.h"
#include "standins/Schema.h"
#include "tests/support/TestBackends.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>

#include <map>

#include <gtest/gtest.h>

using namespace korva;

namespace {

// A fresh database is already at the latest version, so the second install has nothing new to do.
// Three things are recorded beforehand and compared afterwards: a row, a sequence position and the
// number of applied scripts.
TEST(StandinSchemaTest, InstallingAgainKeepsTheData)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    EXPECT_EQ(standins::schemaVersion(c), standins::latestSchemaVersion());
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) VALUES (77, 'mantida')"));
    // Taking a value here fixes the sequence's position. The next value after the install must be
    // exactly one higher, which fails if the install restarts the sequence or draws from it.
    const qint64 next = c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"));
    const int applied = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSAO")).toInt();
    standins::installSchema(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77")).toString(),
              QStringLiteral("mantida"));
    EXPECT_EQ(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")), next + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSAO")).toInt(), applied); // nothing applied twice
}

// The declared width of every column of the stand-in's tables, "SCHEMA.TABLE.COLUMN" → "texto 60" or
// "número 15,2"; columns without a width are left out.
std::map<QString, QString> largurasSqlite(db::Connection &c)
{
    std::map<QString, QString> larguras;
    // Reads a declared type with a length: "VARCHAR(60)" captures VARCHAR and 60, "NUMERIC(15,2)"
    // captures NUMERIC, 15 and, as group 4, 2. A type without parentheses, such as INTEGER, does
    // not match and its column is left out.
    static const QRegularExpression tipo(QStringLiteral("^\\s*(\\w+)\\s*\\(\\s*(\\d+)\\s*(,\\s*(\\d+)\\s*)?\\)"));
    // Reads the tables of one schema into the map. The schema name goes into the keys, the
    // catalogue is the SQLite database to look in, and the prefix is cut from each table name
    // before the key is built.
    auto le = [&](const QString &esquema, const QString &catalogo, const QString &prefixo) {
        const db::ResultSet tabelas = c.query(QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type = 'table' AND name LIKE '%2%'").arg(catalogo, prefixo));
        for (int i = 0; i < tabelas.rowCount(); ++i) {
            const QString nome = tabelas.value(i, 0).toString();
            // With an empty prefix the pattern matches every table, including the ones SQLite
            // keeps for itself under this reserved prefix.
            if (nome.startsWith(QLatin1String("sqlite_")))
                continue;
            const QString tabela = esquema + QLatin1Char('.') + nome.mid(prefixo.size()).toUpper();
            const db::ResultSet colunas = c.query(QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(catalogo, nome));
            for (int k = 0; k < colunas.rowCount(); ++k) {
                // In the rows of table_info, column 1 is the column's name and column 2 its type
                // as declared in the CREATE TABLE text.
                const auto m = tipo.match(colunas.value(k, 2).toString());
                if (!m.hasMatch())
                    continue;
                const QString base = m.captured(1).toUpper();
                const QString chave = tabela + QLatin1Char('.') + colunas.value(k, 1).toString().toUpper();
                // The wording must equal that of largurasPostgres, since the comparison is of
                // plain strings. A number declared without a scale gets 0, so NUMERIC(10) becomes
                // "número 10,0", the scale PostgreSQL reports for the same type.
                if (base.contains(QLatin1String("CHAR")))
                    larguras[chave] = QStringLiteral("texto ") + m.captured(2);
                else if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL") || base == QLatin1String("NUMBER"))
                    larguras[chave] = QStringLiteral("número %1,%2").arg(m.captured(2), m.captured(4).isEmpty() ? QStringLiteral("0") : m.captured(4));
            }
        }
    };
    for (const QString &esquema : db::Dialect::schemas()) {
        // An attached schema is a database of its own with bare table names. The other schemas
        // share main, where the schema name and two underscores precede the table name; cutting
        // that prefix off gives both layouts the same SCHEMA.TABLE keys.
        if (db::Dialect::sqliteAttachedSchemas().contains(esquema))
            le(esquema, esquema, QString());
        else
            le(esquema, QStringLiteral("main"), esquema + QStringLiteral("__"));
    }
    return larguras;
}

// Builds the same map from INFORMATION_SCHEMA. Names are raised to upper case because PostgreSQL
// folds unquoted names to lower case, and the join on BASE TABLE keeps views out.
std::map<QString, QString> largurasPostgres(db::Connection &c)
{
    std::map<QString, QString> larguras;
    const db::ResultSet r = c.query(QStringLiteral(
        "SELECT UPPER(C.TABLE_SCHEMA) || '.' || UPPER(C.TABLE_NAME) || '.' || UPPER(C.COLUMN_NAME), C.DATA_TYPE, "
        "C.CHARACTER_MAXIMUM_LENGTH, C.NUMERIC_PRECISION, C.NUMERIC_SCALE "
        "FROM INFORMATION_SCHEMA.COLUMNS C JOIN INFORMATION_SCHEMA.TABLES T ON T.TABLE_SCHEMA = C.TABLE_SCHEMA AND T.TABLE_NAME = C.TABLE_NAME "
        "WHERE T.TABLE_TYPE = 'BASE TABLE' AND C.TABLE_SCHEMA LIKE 'korva%'"));
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString dado = r.value(i, 1).toString();
        // "character varying" and "character" both pass the first test, and a text column without
        // a limit has a null length and is left out. The match on "numeric" is exact because
        // integer columns also report a precision, in bits, which would otherwise enter the map as
        // a width.
        if (dado.contains(QLatin1String("character")) && !r.value(i, 2).isNull())
            larguras[r.value(i, 0).toString()] = QStringLiteral("texto ") + r.value(i, 2).toString();
        else if (dado == QLatin1String("numeric") && !r.value(i, 3).isNull())
            larguras[r.value(i, 0).toString()] = QStringLiteral("número %1,%2").arg(r.value(i, 3).toString(), r.value(i, 4).toString());
    }
    return larguras;
}

// One schema gives every column one width on both backends: the two catalogues, column by column, hold the same
// declared widths (a widening of the scripts included).
TEST(StandinSchemaTest, EveryColumnHasTheSameWidthOnBothBackends)
{
    // The comparison needs both servers at once, so without a configured PostgreSQL the test is
    // skipped, not failed.
    if (!test::postgresConfigured())
        GTEST_SKIP() << "needs the PostgreSQL server for tests (KORVA_TEST_PG)";
    auto sqlite = test::freshDatabaseOn(db::Backend::SQLite);
    auto postgres = test::freshDatabaseOn(db::Backend::PostgreSQL);
    const std::map<QString, QString> s = largurasSqlite(*sqlite.connection);
    const std::map<QString, QString> p = largurasPostgres(*postgres.connection);
    // Guards against a reader that matches next to nothing, which would leave few differences to
    // find. The check on ESPECIE_VOLUMES then pins one widened column to its actual value, because
    // two backends could also agree on the old width.
    ASSERT_GT(s.size(), 1000u);
    EXPECT_EQ(s.at(QStringLiteral("KORVA_MAT.NOTA_ENTRADA.ESPECIE_VOLUMES")), QStringLiteral("texto 60"));
    QStringList diferentes;
    int comparadas = 0;
    for (const auto &[coluna, largura] : p) {
        // Only columns found in both maps are compared; one without a counterpart is passed over
        // and not counted. The count checked after the loop shows that the overlap was large
        // enough for an empty list of differences to mean something.
        const auto it = s.find(coluna);
        if (it == s.end())
            continue;
        ++comparadas;
        if (it->second != largura)
            diferentes << QStringLiteral("%1: PostgreSQL %2, SQLite %3").arg(coluna, largura, it->second);
    }
    EXPECT_GT(comparadas, 1000);
    EXPECT_TRUE(diferentes.isEmpty()) << diferentes.join(QLatin1Char('\n')).toStdString();
}

// Every column a script widened, at its full width, through the record protocol the windows save with: typed in
// an edit, and kept while another column of the row is edited.
TEST(StandinSchemaTest, AWidenedColumnTakesItsFullWidthAfterAnEdit)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    // The name the windows' queries reach the database by.
    db::Database base;
    base.setDatabaseName(QStringLiteral("Data_Base"));
    base.attach(&c);
    // The width serves twice: it is what the opened field must report as its maximum length, and
    // it sets the length of the value typed into it. The key column finds the row in the select,
    // the update and the final check.
    const struct
    {
        const char *tabela;
        const char *chave;
        const char *coluna;
        const char *outra; // another text column of the row, edited in the second save
        int largura;
    } casos[] = {
        {"KORVA_MAT.NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "ESPECIE_VOLUMES", "OBSERVACOES", 60},
        {"KORVA_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR", "MODALIDADE_PAGAMENTO", "JUSTIFICATIVA", 3},
        {"KORVA_FIN.TITULO_PAGAR_MODALIDADE", "ID_TITULO_PAGAR_MODALIDADE", "MODALIDADE_PAGAMENTO", "DESCRICAO_MODALIDADE", 3},
        {"KORVA_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL", "NUMERO_PROTOCOLO", "JUSTIFICATIVA_CANCELAMENTO", 60},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.coluna);
        const QString tabela = QLatin1String(k.tabela), chave = QLatin1String(k.chave), coluna = QLatin1String(k.coluna),
                      outra = QLatin1String(k.outra);
        // A value of exactly the full width with a different last character: width 3 gives "VVZ",
        // width 60 gives 59 times V and a Z. If the end were cut off, the comparison would show
        // it.
        const QString inteiro = QString(k.largura - 1, QLatin1Char('V')) + QLatin1Char('Z');
        // The key, and a title's for a title's modality.
        c.execute(tabela.endsWith(QLatin1String("_MODALIDADE"))
                      ? QStringLiteral("INSERT INTO %1 (%2, SEQUENCIAL_TITULO_PAGAR) VALUES (901, 901)").arg(tabela, chave)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (901)").arg(tabela, chave));
        // The query is given a pointer to this object. Being declared first, it is destroyed after
        // the query.
        dataset::UpdateSQL upd;
        // For the last case this reads SET NUMERO_PROTOCOLO = :NUMERO_PROTOCOLO,
        // JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA_CANCELAMENTO WHERE ID_NOTA_FISCAL =
        // :OLD_ID_NOTA_FISCAL. Both columns are set in every save, so the second save also sends
        // the wide value again, although only the other column was edited.
        upd.ModifySQL().Add(QStringLiteral("UPDATE %1 SET %2 = :%2, %3 = :%3 WHERE %4 = :OLD_%4").arg(tabela, coluna, outra, chave));
        dataset::Query q;
        q.setObjectName(QStringLiteral("Q_Largura"));
        q.SQL().Add(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 = 901").arg(chave, coluna, outra, tabela));
        q.SetUpdateObject(&upd);
        q.Open();
        // Checked before anything is typed, while the row still holds no value in this column, so
        // the limit has to come from the column's definition and not from its content.
        EXPECT_EQ(q.FieldByName(coluna).MaxLength(), k.largura);
        q.Edit();
        q.FieldByName(coluna).SetValue(inteiro);
        EXPECT_NO_THROW(q.Post());
        q.Edit();
        q.FieldByName(outra).SetValue(QStringLiteral("editada"));
        EXPECT_NO_THROW(q.Post());
        // Reads through the connection and not through the dataset, so the values compared are
        // those the database holds and not the dataset's own copy of the row.
        const db::ResultSet r = c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 901").arg(coluna, outra, tabela, chave));
        EXPECT_EQ(r.value(0, 0).toString(), inteiro);
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("editada"));
        // One more character is still refused.
        q.Edit();
        q.FieldByName(coluna).SetValue(QString(inteiro + QLatin1Char('X')));
        EXPECT_THROW(q.Post(), dataset::DatasetError);
        // Ends the edit whose save was refused, so the query does not go out of scope with a
        // change still pending.
        q.Cancel();
    }
}

// A SQLite database made while the widenings were left out gets them the next time its schema is brought up to
// date, its rows kept.
TEST(StandinSchemaTest, AnOlderSqliteDatabaseGetsTheWidthsOfItsScripts)
{
    // The rows of KORVA.SCHEMA_VERSAO stay as they are here, so every script still counts as
    // applied. The width has to come back without any script being new to the database.
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    if (c.backend() != db::Backend::SQLite)
        GTEST_SKIP() << "the declared types of SQLite";
    // The definition as such a database holds it.
    const QString definicao = c.scalar(QStringLiteral("SELECT sql FROM KORVA_MAT.sqlite_schema WHERE name = 'NOTA_ENTRADA'")).toString();
    QString antiga = definicao;
    // Narrows this one column and keeps the spacing before its type through the captured group. If
    // the pattern found nothing, the text would stay equal and the rest of the test would prove
    // nothing, hence the assertion that follows.
    antiga.replace(QRegularExpression(QStringLiteral("(ESPECIE_VOLUMES\\s+)VARCHAR\\(60\\)")), QStringLiteral("\\1VARCHAR(30)"));
    ASSERT_NE(antiga, definicao);
    // Read before the definition is changed, because the number written back afterwards has to
    // differ from it.
    const int versao = c.scalar(QStringLiteral("PRAGMA KORVA_MAT.schema_version")).toInt();
    // With this switch on, SQLite accepts an UPDATE of its schema table, so the declared type
    // changes without the table being rebuilt. Raising schema_version tells connections that their
    // parsed schema is out of date, and RESET closes the switch again and has the schema read
    // anew.
    c.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    c.execute(QStringLiteral("UPDATE KORVA_MAT.sqlite_schema SET sql = :S WHERE name = 'NOTA_ENTRADA'"), db::Params{{QStringLiteral("S"), antiga}});
    c.execute(QStringLiteral("PRAGMA KORVA_MAT.schema_version = %1").arg(versao + 1));
    c.execute(QStringLiteral("PRAGMA writable_schema = RESET"));
    // Inserted under the narrowed definition, so this is the row whose survival is checked after
    // the install.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ESPECIE_VOLUMES) VALUES (902, 'CAIXAS')"));
    // Confirms the starting point: the connection now sees 30. Without this, a change that did not
    // take effect would let the check for 60 pass untested.
    ASSERT_EQ(largurasSqlite(c).at(QStringLiteral("KORVA_MAT.NOTA_ENTRADA.ESPECIE_VOLUMES")), QStringLiteral("texto 30"));
    standins::installSchema(c);
    EXPECT_EQ(largurasSqlite(c).at(QStringLiteral("KORVA_MAT.NOTA_ENTRADA.ESPECIE_VOLUMES")), QStringLiteral("texto 60"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ESPECIE_VOLUMES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 902")).toString(),
              QStringLiteral("CAIXAS"));
    // SQLite answers with the single word "ok" when it finds no damage; otherwise the result
    // describes the problems, and the comparison shows the first of them.
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA KORVA_MAT.integrity_check")).toString(), QStringLiteral("ok"));
}

// Checks the row estimate that PostgreSQL's planner works from. reltuples is filled in by ANALYZE
// or VACUUM and not by an insert, so the value is 1 only if statistics were gathered after the row
// was there. The names are in lower case because that is how the catalogue stores unquoted names.
TEST(StandinSchemaTest, TheOneRowTableIsPlannedAsOneRow)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    if (c.backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the server's statistics";
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT t.reltuples FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
                                      "WHERE n.nspname = 'korva' AND t.relname = 'dual'"))
                  .toDouble(),
              1.0);
}

// Scripts of work done side by side land in any order: one numbered below the latest applied one is
// still applied when it is new to the database.
TEST(StandinSchemaTest, AScriptBelowTheLatestAppliedIsStillApplied)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    // Script 100 only stands for one below the latest while the latest number is higher than 100.
    ASSERT_GT(standins::latestSchemaVersion(), 100);
    // Both deletions are needed. Without its row in SCHEMA_VERSAO the script counts as new, and
    // without the table its effect can be seen afterwards. The highest version stays recorded, so
    // comparing against that number alone would pass over 100.
    c.execute(QStringLiteral("DROP TABLE KORVA_NFE.SERVIDORES_SEFAZ"));
    c.execute(QStringLiteral("DELETE FROM KORVA.SCHEMA_VERSAO WHERE VERSAO = 100"));
    standins::installSchema(c);
    EXPECT_TRUE(c.tableExists(QStringLiteral("KORVA_NFE.SERVIDORES_SEFAZ")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSAO WHERE VERSAO = 100")).toInt(), 1);
    EXPECT_EQ(standins::schemaVersion(c), standins::latestSchemaVersion());
}

// A database made before the registers were joined: the second carrier, town and customer registers and
// the document models of the materials schema hand their rows over, and the copies go.
TEST(StandinSchemaTest, TheSecondRegistersHandTheirRowsToTheOnesTheErpKeeps)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    // The statements run in order: first the tables take their older shape, then the rows go in,
    // and last the record of version 693 is deleted so that the install runs that script again.
    // The texts hold accented names, so they are read as UTF-8.
    for (const char *sql : {
             "DROP TABLE KORVA_VEN.TRANSPORTADORA",
             "CREATE TABLE KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA INTEGER NOT NULL PRIMARY KEY, ID_ENTIDADE INTEGER, "
             "RAZAO_SOCIAL VARCHAR(100), ID_TRANSP_PARAMETROS_REGRAS INTEGER, SEQUENCIAL_TRANSPORTADORA INTEGER)",
             "CREATE TABLE KORVA_MAT.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA INTEGER NOT NULL PRIMARY KEY, RAZAO_SOCIAL VARCHAR(100), "
             "CGC VARCHAR(20), PLACA_VEICULO VARCHAR(10), UF_PLACA VARCHAR(2), ID_ENTIDADE INTEGER, ID_TRANSP_PARAMETROS_REGRAS INTEGER, "
             "INSCRICAO_ESTADUAL VARCHAR(30), ENDERECO VARCHAR(200), NUMERO VARCHAR(20), CIDADE VARCHAR(100), UF VARCHAR(2))",
             "ALTER TABLE KORVA_FIN.CIDADE DROP COLUMN CODIGO_IBGE",
             "CREATE TABLE KORVA_MAT.CIDADE (ID_CIDADE INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(100), UF VARCHAR(2), CODIGO_IBGE INTEGER)",
             "ALTER TABLE KORVA_FIN.CLIENTE DROP COLUMN FANTASIA",
             "CREATE TABLE KORVA_VEN.CLIENTE (CODIGO_CLIENTE INTEGER NOT NULL PRIMARY KEY, RAZAO_SOCIAL VARCHAR(100), NOME_FANTAZIA VARCHAR(100), "
             "FANTASIA VARCHAR(100), CGC VARCHAR(20), CGC_MATRIZ VARCHAR(20), UF VARCHAR(2), ID_ENTIDADE INTEGER, ORGAO_PUBLICO INTEGER, "
             "SUFRAMA VARCHAR(20), DATA_VALIDADE_SUFRAMA DATE)",
             "DROP TABLE KORVA_FIS.MODELO_DOCUMENTO_EFD",
             "CREATE TABLE KORVA_MAT.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(4), "
             "DESCRICAO VARCHAR(100), ELETRONICO INTEGER, SERIE_PADRAO VARCHAR(5), ESPECIE_PADRAO VARCHAR(10), FORMATO_SERIE VARCHAR(20))",
             // Carrier 201 in both registers, 5 only on the materials side, 8 only on the sales side (by its own number).
             "INSERT INTO KORVA_MAT.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, PLACA_VEICULO, UF_PLACA) "
             "VALUES (201, 'Rota do Gado (compras)', '05544332000190', 'QAB1C23', 'MS')",
             "INSERT INTO KORVA_MAT.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (5, 'Frota Própria', '11222333000181')",
             "INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ID_TRANSP_PARAMETROS_REGRAS) "
             "VALUES (1, 201, 77, 'Rota do Gado', 3)",
             "INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ID_TRANSP_PARAMETROS_REGRAS) VALUES (8, 50, 'Rio do Peixe', 4)",
             // Town 1 in both registers (the finance one wins), 9 only in the materials one.
             "INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (1, 'CAMPO GRANDE', 'MS', 5002704)",
             "INSERT INTO KORVA_MAT.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (1, 'Campo Grande', 'MS', 5002704)",
             "INSERT INTO KORVA_MAT.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (9, 'Lages', 'SC', 4209300)",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (10, 'Casa de Carnes')",
             "INSERT INTO KORVA_VEN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (10, 'Casa de Carnes (vendas)')",
             "INSERT INTO KORVA_VEN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FANTASIA) VALUES (11, 'Açougue Central', 'Central')",
             "INSERT INTO KORVA_MAT.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (1, '55', 'NF-e', 1)",
             "DELETE FROM KORVA.SCHEMA_VERSAO WHERE VERSAO = 693",
         })
        c.execute(QString::fromUtf8(sql));
    standins::installSchema(c);

    for (const char *copia : {"KORVA_MAT.TRANSPORTADORA", "KORVA_MAT.CIDADE", "KORVA_VEN.CLIENTE", "KORVA_MAT.MODELO_DOCUMENTO_EFD"})
        EXPECT_FALSE(c.tableExists(QString::fromLatin1(copia))) << copia;
    // Sorted by carrier code, the rows come out as 5, 8, 201. Two rows on each side with 201 in
    // common leave three.
    const db::ResultSet t = c.query(QStringLiteral("SELECT SEQUENCIAL_TRANSPORTADORA, ID_TRANSPORTADORA, RAZAO_SOCIAL, CGC, PLACA_VEICULO, ID_ENTIDADE, "
                                                   "ID_TRANSP_PARAMETROS_REGRAS FROM KORVA_VEN.TRANSPORTADORA ORDER BY SEQUENCIAL_TRANSPORTADORA"));
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, 0).toInt(), 5);
    EXPECT_EQ(t.value(0, 3).toString(), QStringLiteral("11222333000181"));
    // Carrier 5 came from the materials side, which has no such number. The column was a NOT NULL
    // primary key in the older table, so a null here also shows that it no longer is one.
    EXPECT_TRUE(t.value(0, 1).isNull());
    EXPECT_EQ(t.value(1, 0).toInt(), 8) << "a sales-side row without a carrier code takes its own number";
    EXPECT_EQ(t.value(1, 6).toInt(), 4);
    EXPECT_EQ(t.value(2, 0).toInt(), 201);
    EXPECT_EQ(t.value(2, 2).toString(), QStringLiteral("Rota do Gado")) << "the sales side's name";
    EXPECT_EQ(t.value(2, 4).toString(), QStringLiteral("QAB1C23")) << "the materials side's plate";
    // The party and the rule set come from the sales row, so the merged carrier holds values from
    // both registers: plate from one, name, party and rules from the other.
    EXPECT_EQ(t.value(2, 5).toInt(), 77);
    EXPECT_EQ(t.value(2, 6).toInt(), 3);
    // The materials register calls the town code CODIGO_IBGE, the finance one
    // CODIGO_MUNICIPIO_IBGE, so the code of town 9 must arrive under the other name. Town 1 is
    // spelled in capitals only in the finance register, which tells whose row was kept.
    const db::ResultSet cid = c.query(QStringLiteral("SELECT ID_CIDADE, DESCRICAO, CODIGO_MUNICIPIO_IBGE FROM KORVA_FIN.CIDADE ORDER BY ID_CIDADE"));
    ASSERT_EQ(cid.rowCount(), 2);
    EXPECT_EQ(cid.value(0, 1).toString(), QStringLiteral("CAMPO GRANDE"));
    EXPECT_EQ(cid.value(1, 1).toString(), QStringLiteral("Lages"));
    EXPECT_EQ(cid.value(1, 2).toInt(), 4209300);
    // FANTASIA was dropped from this table above, so the select itself needs the install to have
    // put the column back. Customer 10 keeps the finance name without "(vendas)", and customer 11
    // arrives with its trade name.
    const db::ResultSet cli = c.query(QStringLiteral("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, FANTASIA FROM KORVA_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"));
    ASSERT_EQ(cli.rowCount(), 2);
    EXPECT_EQ(cli.value(0, 1).toString(), QStringLiteral("Casa de Carnes"));
    EXPECT_EQ(cli.value(1, 2).toString(), QStringLiteral("Central"));
    // The target table was dropped along with its rows, so it must have been created again before
    // model 1 could be handed over to it.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT CODIGO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = 1")).toString(), QStringLiteral("55"));
}

// The invoice rules tell Brazil by its country code 55; its key stays 1058, which a company takes unless told.
TEST(StandinSchemaTest, BrazilIsCountryCode55)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    // The company is inserted without a country. The join below finds a row only if the column's
    // default supplied a key that exists in PAIS.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'Frigorífico')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT P.CODIGO_PAIS FROM KORVA_FIS.PAIS P JOIN KORVA_FIS.EMPRESA E ON E.ID_PAIS = P.ID_PAIS "
                                      "WHERE E.CODIGO_EMPRESA = 9"))
                  .toInt(),
              55);
}

// Checks the demo data for plausible counts and for links that hold. The left joins keep an
// invoice whose supplier or category key is null or points nowhere, and the WHERE counts exactly
// those, so 0 means that none is left dangling.
TEST(StandinSchemaTest, DemoDataLooksLikeAPlant)
{
    auto db = test::freshDatabase(true);
    db::Connection &c = *db.connection;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 2);
    // Brazil's 26 states and the Federal District.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ESTADO")).toInt(), 27);
    EXPECT_GE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1")).toInt(), 5);
    // Every invoice names a supplier and a category that exist.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA NE "
                                      "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
                                      "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                      "WHERE F.CODIGO_FORNECEDOR IS NULL OR C.SEQUENCIAL_CATEGORIA_ENTRADA IS NULL"))
                  .toInt(),
              0);
    // Installing the demo again adds nothing.
    standins::installDemoData(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 2);
}

// Each function takes the number without its last two digits and returns it with them. For
// 112223330001 the weighted sum is 102, remainder 3 on division by 11, so the first digit is 11 -
// 3 = 8. With that 8 included the sum is 120, remainder 10, and the second digit is 1.
TEST(StandinDocumentsTest, CheckDigitsOfKnownDocuments)
{
    // Published example numbers.
    EXPECT_EQ(standins::cnpjWithDigits(QStringLiteral("112223330001")), QStringLiteral("11222333000181"));
    // The tax authority's published example of a CNPJ with letters, each worth its code minus 48.
    EXPECT_EQ(standins::cnpjWithDigits(QStringLiteral("12ABC34501DE")), QStringLiteral("12ABC34501DE35"));
    // Covers the special case of the rule: the sum is 210, remainder 1, and a remainder below 2
    // gives the digit 0 instead of 11 - 1 = 10. The second sum is 255, remainder 2, so the digit
    // is 9.
    EXPECT_EQ(standins::cpfWithDigits(QStringLiteral("123456789")), QStringLiteral("12345678909"));
    EXPECT_EQ(standins::cpfWithDigits(QStringLiteral("111444777")), QStringLiteral("11144477735"));
}

// The user is created in lower case but looked up as FISCAL in the user table and as fiscal among
// the server's roles. Both backends must then accept the second password and refuse the first.
TEST(StandinUsersTest, PasswordsAreNotKeptInClear)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    standins::createDatabaseUser(c, QStringLiteral("fiscal"), QStringLiteral("Segredo.42"));
    standins::createDatabaseUser(c, QStringLiteral("fiscal"), QStringLiteral("Outro.43")); // a new password replaces the old
    const QString stored = c.scalar(QStringLiteral("SELECT SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USUARIO = 'FISCAL'")).toString();
    if (c.backend() == db::Backend::PostgreSQL) {
        // The server checks the password: the user table keeps none, the role keeps a SCRAM verifier.
        EXPECT_EQ(stored.toStdString(), "-");
        // pg_authid can be read only by a superuser, so on PostgreSQL the test's own connection
        // needs that right.
        const QString verifier = c.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'fiscal'")).toString();
        EXPECT_TRUE(verifier.startsWith(QLatin1String("SCRAM-SHA-256$"))) << verifier.toStdString();
        EXPECT_FALSE(verifier.contains(QStringLiteral("Outro")));
    } else {
        // A salted hash: not the password, and another one for the same password.
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(QStringLiteral("Outro")));
        // This stores the same password again, so the logins below expect the same one on both
        // backends.
        standins::createDatabaseUser(c, QStringLiteral("fiscal"), QStringLiteral("Outro.43"));
        EXPECT_NE(c.scalar(QStringLiteral("SELECT SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USUARIO = 'FISCAL'")).toString(), stored);
    }
    // A copy of the test database's settings, so only the user and the password differ and the
    // logins reach the same database.
    db::ConnectionSettings s = db.settings;
    s.user = QStringLiteral("FISCAL");
    s.password = QStringLiteral("Outro.43");
    EXPECT_NO_THROW(db::Connection::open(s));
    s.password = QStringLiteral("Segredo.42");
    EXPECT_THROW(db::Connection::open(s), db::ConnectionError);
    // A user name cannot be bound as a parameter in a statement that creates a role. A name with a
    // semicolon and spaces must therefore end in an error, not in a new user.
    EXPECT_THROW(standins::createDatabaseUser(c, QStringLiteral("x; drop role y"), QStringLiteral("p")), db::DatabaseError);
}

} // namespace
