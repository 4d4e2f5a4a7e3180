// An entry invoice of 500 (and 1,000) items: the items added through the item rules (defaults, checks,
// writes and one regeneration of the tax lines, one transaction) and then one spread of the header discount
// and expenses over all of them, against a raw side written here in each backend's own SQL and run through Qt
// SQL on the connection's handle, none of the module's functions nor the database's routines: the invoice and
// its items in one statement (SQLite a multi-row insert with the keys drawn from its sequence row, PostgreSQL
// the columns' values as arrays unnested side by side, the keys drawn by the insert), the tax lines made by one
// INSERT ... SELECT doing the generator's work, and the spread as set-based updates (the shares to the cent with
// the ICMS base and value, what the cents leave on the largest item, the unit values, the lines made again). Once
// per backend and size, outside the time measured, both sides write an invoice and the raw one must hold the
// rules' rows: every column of the items, and the tax lines, after the items and after the spread. On SQLite and
// (with KORVA_TEST_PG set) on PostgreSQL. The rules should cost within twice the raw side, and 1,000 items at
// most 2.2 times 500 (no step grows with the square of the items). The counters `itens_ms` (defaults, checks,
// writes and regeneration) and `rateio_ms` (the spread) split each side's time. `Regeneracao` is the
// regeneration of the tax lines of an invoice's items alone (written beforehand, untimed) through the rules,
// against `RawRegeneracao`, the raw side's delete and INSERT ... SELECT. Each run's items and lines are deleted
// after it, untimed, so that every run finds the tables as the first did.
#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/RateioNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "bench/support/BenchDatabase.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

constexpr int kMateriais = 1000;

// A company, a category that moves stock, 1,000 materials stocked in one warehouse, the nature 1102 and
// the CSTs the items use.
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, ID_PAIS) VALUES (1, 'Frigorífico', 'SC', 1058)",
              "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ESTOQUE, CREDITA_ICMS, CREDITA_IPI) "
              "VALUES (1, 'COMPRA', 1, 1, 1, 1)",
              "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
              "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
              "VALUES (1102, '1102', 'Compra', 'DE', 'E')",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'Tributada', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('50', 'Tributada', 'E', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
              "VALUES ('50', 'Crédito', 'E', 1)"})
            c.execute(QString::fromUtf8(sql));
        c.startTransaction();
        for (int m = 1; m <= kMateriais; ++m) {
            const db::Params p{{QStringLiteral("S"), m}, {QStringLiteral("M"), QString::number(1000 + m)}};
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (:S, :M, 'Material', 'UN')"), p);
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES (:M, 1, 0, 1)"), p);
        }
        c.commit();
    });
}

int g_nota = 0;

// A new invoice with products of `itens` x 100.00, a discount of 10.00 and expenses of 5.00.
double novaNota(db::Connection &c, int itens)
{
    const double nota = ++g_nota;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                             "NOTA_ENTRADA, SERIE, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_SERVICO, DESCONTOS, DESPESAS_ACESSORIAS) "
                             "VALUES (:N, 1, 701, 1, :N, '1', 'M', 'A', :T, 0, 10, 5)"),
              {{QStringLiteral("N"), nota}, {QStringLiteral("T"), itens * 100.0}});
    return nota;
}

// The values of item `i` as the item window computes them: 10 units of 10.00, ICMS 12 %, IPI 10 %, PIS and COFINS.
void preenche(Registro &r, int i)
{
    const auto put = [&](const char *c, const QVariant &v) { r.insert(QString::fromLatin1(c), v); };
    put("CODIGO_MATERIAL", QString::number(1001 + i % kMateriais));
    put("CODIGO_ALMOXARIFADO", 1);
    put("UNIDADE_ENTRADA", QStringLiteral("UN"));
    put("QUANTIDADE_CONVERSAO", 10.0);
    put("QUANTIDADE_UND", 10.0);
    put("VALOR_UNITARIO_ITEM", 10.0);
    put("VALOR_UNITARIO", 10.0);
    put("VALOR_MERCADORIA", 100.0);
    put("VALOR_TOTAL", 100.0);
    put("CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102"));
    put("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000"));
    put("ICMS", 12.0);
    put("BASE_CALCULO_ICMS", 100.0);
    put("VALOR_ICMS_NFE", 12.0);
    put("SITUACAO_TRIBUTARIA_IPI", QStringLiteral("50"));
    put("IPI", 10.0);
    put("BASE_CALCULO_IPI", 100.0);
    put("VALOR_IPI_NFE", 10.0);
    put("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50"));
    put("ALIQUOTA_PERCENTUAL_PIS", 1.65);
    put("ALIQUOTA_PERCENTUAL_COFINS", 7.6);
    put("BASE_CALCULO_PIS", 100.0);
    put("VALOR_PIS_NFE", 1.65);
    put("VALOR_COFINS_NFE", 7.60);
}

// --- The raw side: plain SQL through Qt SQL on the connection's handle, nothing of the module's layer ----------

// Statements run as written on the backend's own SQL: PostgreSQL folds the unquoted KORVA_MAT.ITEM_ENTRADA to
// its schema-qualified lower-case table, SQLite finds the table in the attached database of that schema.
class Bruto
{
public:
    explicit Bruto(db::Connection &c) : m_db(c.qtDatabase()), m_pg(c.backend() == db::Backend::PostgreSQL) {}

    bool pg() const { return m_pg; }

    // Runs `sql`; the rows it changed.
    int executa(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throw std::runtime_error(QString(q.lastError().text() + QStringLiteral(" em ") + sql.left(300)).toStdString());
        return q.numRowsAffected();
    }

    // The rows of a query, each as its values in text.
    std::vector<QStringList> linhas(const QString &sql)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw std::runtime_error(QString(q.lastError().text() + QStringLiteral(" em ") + sql.left(300)).toStdString());
        std::vector<QStringList> r;
        const int colunas = q.record().count();
        while (q.next()) {
            QStringList l;
            for (int k = 0; k < colunas; ++k)
                l << (q.isNull(k) ? QStringLiteral("NULL") : q.value(k).toString());
            r.push_back(std::move(l));
        }
        return r;
    }

    // The names of the columns of a query.
    QStringList colunas(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throw std::runtime_error(QString(q.lastError().text() + QStringLiteral(" em ") + sql.left(300)).toStdString());
        QStringList r;
        for (int k = 0; k < q.record().count(); ++k)
            r << q.record().fieldName(k).toUpper();
        return r;
    }

    // `n` keys of sequence `sequencia` (KORVA_MAT.SQ_...): PostgreSQL's nextval over a series, SQLite's sequence
    // row moved on by the n steps at once.
    std::vector<qint64> chaves(const QString &sequencia, int n)
    {
        std::vector<qint64> r;
        r.reserve(std::size_t(n));
        if (m_pg) {
            for (const QStringList &l : linhas(QStringLiteral("SELECT nextval('%1') FROM generate_series(1, %2)").arg(sequencia.toLower()).arg(n)))
                r.push_back(l.at(0).toLongLong());
            return r;
        }
        const std::vector<QStringList> l = linhas(
            QStringLiteral("UPDATE KORVA.KORVA_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY * %2 WHERE NAME = '%1' RETURNING LAST_VALUE, INCREMENT_BY")
                .arg(sequencia)
                .arg(n));
        if (l.empty())
            throw std::runtime_error("sequência inexistente: " + sequencia.toStdString());
        const qint64 ultimo = l[0].at(0).toLongLong(), passo = l[0].at(1).toLongLong();
        for (int k = 0; k < n; ++k)
            r.push_back(ultimo - passo * qint64(n - 1 - k));
        return r;
    }

private:
    QSqlDatabase m_db;
    bool m_pg;
};

// An amount of a statement to the cent, a tie going to the even cent (as the module's amounts are), for the
// amounts of 0 and above the spread makes.
QString centavos(const Bruto &b, const QString &valor)
{
    // PostgreSQL's FLOOR of its exact decimal; SQLite's integer part of its double.
    const QString c = QStringLiteral("((%1) * 100)").arg(valor);
    const QString piso = b.pg() ? QStringLiteral("FLOOR(%1)").arg(c) : QStringLiteral("CAST(%1 AS INTEGER)").arg(c);
    return QStringLiteral("((CASE WHEN %1 - %2 > 0.5 OR (%1 - %2 = 0.5 AND %3 = 1) THEN %2 + 1 ELSE %2 END) / 100.0)")
        .arg(c, piso, b.pg() ? QStringLiteral("MOD(%1, 2)").arg(piso) : QStringLiteral("(%1 % 2)").arg(piso));
}

QString literal(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A new invoice as novaNota writes it, in plain SQL.
double notaBruta(Bruto &b, int itens)
{
    const double nota = ++g_nota;
    b.executa(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                             "NOTA_ENTRADA, SERIE, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_SERVICO, DESCONTOS, DESPESAS_ACESSORIAS) "
                             "VALUES (%1, 1, 701, 1, %1, '1', 'M', 'A', %2, 0, 10, 5)")
                  .arg(literal(nota), literal(itens * 100.0)));
    return nota;
}

// The columns of an item row as the item rules leave them (the values the window computes, the defaults of a
// new item and what the checks fill in), besides its key, its invoice's and its material.
struct ColunaBruta
{
    const char *nome;
    const char *valor;
    const char *valorPostgres = nullptr; // where PostgreSQL keeps another text (a number bound to a text column)
};
constexpr ColunaBruta kColunasItem[] = {
    {"CODIGO_ALMOXARIFADO", "1"}, {"UNIDADE_ENTRADA", "'UN'"}, {"QUANTIDADE_CONVERSAO", "10"}, {"QUANTIDADE_UND", "10"},
    {"VALOR_UNITARIO_ITEM", "10"}, {"VALOR_UNITARIO", "10"}, {"VALOR_MERCADORIA", "100"}, {"VALOR_TOTAL", "100"},
    {"CODIGO_NATUREZA_OPERACAO", "'1102'"}, {"CODIGO_SITUACAO_TRIBUTARIA", "'000'"}, {"SITUACAO_TRIBUTARIA_ICMS", "'000'"}, {"ICMS", "12"},
    {"ALIQUOTA_ICMS_NFE", "12"}, {"BASE_CALCULO_ICMS", "100"}, {"VALOR_ICMS_NFE", "12"}, {"SITUACAO_TRIBUTARIA_IPI", "'50'"}, {"IPI", "10"},
    {"ALIQUOTA_IPI_NFE", "10"}, {"BASE_CALCULO_IPI", "100"}, {"VALOR_IPI_NFE", "10"}, {"SITUACAO_TRIBUTARIA_PIS", "'50'"},
    {"SITUACAO_TRIBUTARIA_COFINS", "'50'"}, {"ALIQUOTA_PERCENTUAL_PIS", "1.65"}, {"ALIQUOTA_PERCENTUAL_COFINS", "7.6"},
    {"BASE_CALCULO_PIS", "100"}, {"VALOR_PIS_NFE", "1.65"}, {"VALOR_COFINS_NFE", "7.6"},
    {"CREDITA_ICMS", "'1'"}, {"CREDITA_IPI", "'1'"}, {"CREDITA_PIS", "'0'"}, {"CREDITA_COFINS", "'0'"}, {"APLICACAO_DIRETA", "'0'"},
    {"CALCULAR_DEPRECIACAO", "1"}, {"TPVIA_TRANSPORTE_INTERMEDIARIO", "1"}, {"IMPORT_TIPO_INTERMEDIADOR", "1"}, {"MOTREDADREM", "9"},
    {"PERCENTUAL_DESCONTO_ITEM", "0"}, {"VALOR_DESCONTO_ITEM", "0"}, {"VALOR_BASE_DEPRECIACAO_BEM", "0"}, {"VIDA_UTIL_BEM", "0"},
    {"TAXA_DEPRECIACAO_BEM", "0"}, {"VALOR_DEPRECIACAO_ACUMULADA", "0"}, {"VALOR_BASE_CIAP_BEM", "0"}, {"VALOR_ORIGINAL_CIAP_BEM", "0"},
    {"GERAR_CIAP_BEM", "0"}, {"CREDITA_ICMS_ST", "0.0", "'0'"}, {"BASE_CALCULO_ICMS_ST", "0"}, {"ALIQUOTA_ICMS_ST", "0"},
    {"ALIQUOTA_REDUCAO_ICMS_ST", "0"}, {"VALOR_ICMS_ST", "0"}, {"DESPESAS_ACESSORIAS", "0"}, {"TRIBUTACAO_ALTERADA_MANUAL", "0"},
    {"CREDITO_PRESUMIDO_PIS_COFINS", "0"}, {"BASE_CALCULO_COFINS", "100"}, {"VALOR_ISS", "0"}, {"ALIQUOTA_ISS", "0"}, {"BASE_CALCULO_ISS", "0"},
    {"BASE_CALCULO_IMPORTACAO", "0"}, {"VALOR_IMPOSTO_IMPORTACAO", "0"}, {"DESPESAS_ADUANEIRAS", "0"}, {"IOF", "0"},
    {"DESTACA_IPI_BASE_CALCULO_ICMS", "0"}, {"DESCONTO_NOTA", "0"}, {"VALOR_ICMS_ST_RETIDO", "0"}, {"IMPRIME_OBS_LIVROS", "0"},
    {"IMPORT_VALOR_ADICIONAL_RENOV", "0"}, {"NAO_CONSIDERA_DESCONTO", "0"}, {"LIBERADO_VALOR_ICMS_NFE", "0"}, {"LIBERADO_VALOR_IPI_NFE", "0"},
    {"LIBERADO_VALOR_PIS_NFE", "0"}, {"LIBERADO_VALOR_COFINS_NFE", "0"}, {"LIBERADO_VALOR_ISS", "0"}, {"LIBERA_RETENCAO_PRINCIPAL", "0"},
    {"LIBERA_RETENCAO_ADICIONAL", "0"}, {"BASE_DIFERENCIAL_ALIQUOTA", "0"}, {"LIBERA_BASE_DIF_ALIQUOTA", "0"}, {"ICMS_DIFERIDO", "0"},
    {"ALIQUOTA_DESONERACAO", "0"}, {"VALOR_DESONERACAO", "0"}, {"LIBERA_VALOR_DESONERACAO", "0"}, {"VALOR_ICMS_DESTACADO_NFE", "0"},
    {"ALIQUOTA_ESTADO_ORIGEM", "0"}, {"VALOR_DIFERENCIAL_ALIQUOTA", "0"}, {"QBCMONORETEN", "0"}, {"ADREMICMSRETEN", "0"},
    {"VICMSMONORETEN", "0"}, {"QBCMONORET", "0"}, {"ADREMICMSRET", "0"}, {"VICMSMONORET", "0"}, {"PERCENTUAL_DESTINO", "0"},
    {"PREV_POSSUI_CONTRIBUICAO", "0"}, {"QUANTIDADE", "10"}, {"QUANTIDADE_CONFERIDA", "0"}, {"PERCENTUAL_DESCONTO", "0"},
    {"PERCENTUAL_ACRESCIMO", "0"}, {"VALOR_DESCONTO", "0"}, {"VALOR_ACRESCIMO", "0"}, {"REDUCAO_ICMS", "0"}, {"VALOR_IPI", "0"},
    {"LIBERA_QBCMONORETEN", "0"}, {"LIBERA_VICMSMONORETEN", "0"}, {"LIBERA_QBCMONORET", "0"}, {"LIBERA_VICMSMONORET", "0"},
    {"UTILIZACAO", "'C'"}, {"ALIQUOTA_PIS", "1.65"}, {"ALIQUOTA_COFINS", "7.6"}, {"CREDITA_DIFERENCIAL_ALIQUOTA", "0.0", "'0'"},
    // Written empty over the table's defaults, as the rules' insert names every column.
    {"MODALIDADE_ICMS", "NULL"}, {"POSSUI_RESOLUCAO_ICMS_SEFAZ", "NULL"}, {"POSSUI_EXCECAO_BASE_PIS_COFINS", "NULL"}, {"DEDUZ_ICMS_BASE_PIS", "NULL"},
    {"DEDUZ_ICMS_BASE_COFINS", "NULL"}, {"DEDUZ_FECP_BASE_PIS", "NULL"}, {"DEDUZ_FECP_BASE_COFINS", "NULL"},
};

// The items of an invoice written in one statement. SQLite: one multi-row insert, their keys drawn before it.
// PostgreSQL: the values of each column as one array, the rows made by unnesting the arrays side by side and
// their keys drawn by the insert itself (the server plans a multi-row VALUES of 100,000 constants for longer
// than it writes the rows).
void itensBrutos(Bruto &b, double nota, int itens)
{
    QString sql = QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL");
    for (const ColunaBruta &c : kColunasItem)
        sql += QStringLiteral(", ") + QLatin1String(c.nome);
    const QString chaveNota = literal(nota);
    if (b.pg()) {
        // An array of `itens` copies of a value: text in double quotes, NULL as it is.
        const auto coluna = [&](const QString &valor, bool texto) -> QString {
            QString a;
            a.reserve(itens * (valor.size() + 3) + 16);
            a += QStringLiteral("unnest('{");
            for (int i = 0; i < itens; ++i) {
                if (i > 0)
                    a += QLatin1Char(',');
                a += texto ? QLatin1Char('"') + valor + QLatin1Char('"') : valor;
            }
            return a + (texto ? QStringLiteral("}'::text[])") : QStringLiteral("}'::numeric[])"));
        };
        QString materiais = QStringLiteral("unnest('{");
        for (int i = 0; i < itens; ++i)
            materiais += (i > 0 ? QStringLiteral(",") : QString()) + QString::number(1001 + i % kMateriais);
        materiais += QStringLiteral("}'::text[])");
        sql += QStringLiteral(") SELECT nextval('korva_mat.sq_item_entrada'), %1, R.* FROM ROWS FROM (").arg(chaveNota) + materiais;
        for (const ColunaBruta &c : kColunasItem) {
            QString v = QLatin1String(c.valorPostgres ? c.valorPostgres : c.valor);
            const bool texto = v.startsWith(QLatin1Char('\''));
            if (texto)
                v = v.mid(1, v.size() - 2);
            sql += QStringLiteral(", ") + coluna(v, texto);
        }
        b.executa(sql + QStringLiteral(") R"));
        return;
    }
    const std::vector<qint64> chaves = b.chaves(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"), itens);
    QString constantes;
    for (const ColunaBruta &c : kColunasItem)
        constantes += QStringLiteral(", ") + QLatin1String(c.valor);
    sql += QStringLiteral(") VALUES ");
    for (int i = 0; i < itens; ++i)
        sql += QStringLiteral("%1(%2, %3, '%4'%5)")
                   .arg(i > 0 ? QStringLiteral(", ") : QString(), QString::number(chaves[std::size_t(i)]), chaveNota,
                        QString::number(1001 + i % kMateriais), constantes);
    b.executa(sql);
}

// The tax lines of the invoice's items, as the database's generator makes them, in one statement: each item
// gives an ICMS line (its CST's taxation kind, 3 when the CST is not registered), an ICMS ST line (kind 5) when
// it has an ST value, IPI, PIS and COFINS lines by their CSTs' kinds when it has those CSTs, an ISS line when it
// has an ISS base; the lines of the same tax, kind, nature and rate summed to the cent, none whose base and value
// are both 0. The generated lines before them are deleted first.
void regeneraBruta(Bruto &b, double nota)
{
    const QString n = literal(nota);
    b.executa(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1 AND COALESCE(ORIGEM, 'A') = 'A'").arg(n));
    // The items read once, summed by what tells their lines apart (the CSTs' kinds, the nature and the rates);
    // each group then gives its lines of each tax.
    const QString grupos = QStringLiteral(
        "WITH G AS (SELECT COALESCE(SI.CODIGO_TIPO_TRIBUTACAO, 3) RI, COALESCE(SP.CODIGO_TIPO_TRIBUTACAO, 3) RP, "
        "COALESCE(SS.CODIGO_TIPO_TRIBUTACAO, 3) RS, COALESCE(SC.CODIGO_TIPO_TRIBUTACAO, 3) RC, "
        "TRIM(I.SITUACAO_TRIBUTARIA_IPI) <> '' TP, TRIM(I.SITUACAO_TRIBUTARIA_PIS) <> '' TS, TRIM(I.SITUACAO_TRIBUTARIA_COFINS) <> '' TC, "
        "I.CODIGO_NATUREZA_OPERACAO C, COALESCE(I.ICMS, 0) A1, COALESCE(I.ALIQUOTA_ICMS_ST, 0) A2, COALESCE(I.IPI, 0) A3, "
        "COALESCE(I.ALIQUOTA_PIS, 0) A4, COALESCE(I.ALIQUOTA_COFINS, 0) A5, COALESCE(I.ALIQUOTA_ISS, 0) A6, "
        "SUM(COALESCE(I.BASE_CALCULO_ICMS, 0)) B1, SUM(COALESCE(I.VALOR_ICMS_NFE, 0)) V1, MAX(COALESCE(I.REDUCAO_ICMS, 0)) RB1, "
        "SUM(CASE WHEN I.VALOR_ICMS_ST > 0 THEN COALESCE(I.BASE_CALCULO_ICMS_ST, 0) ELSE 0 END) B2, "
        "SUM(CASE WHEN I.VALOR_ICMS_ST > 0 THEN I.VALOR_ICMS_ST ELSE 0 END) V2, COUNT(CASE WHEN I.VALOR_ICMS_ST > 0 THEN 1 END) N2, "
        "SUM(COALESCE(I.BASE_CALCULO_IPI, 0)) B3, SUM(COALESCE(I.VALOR_IPI_NFE, 0)) V3, "
        "SUM(COALESCE(I.BASE_CALCULO_PIS, 0)) B4, SUM(COALESCE(I.VALOR_PIS_NFE, 0)) V4, "
        "SUM(COALESCE(I.BASE_CALCULO_COFINS, 0)) B5, SUM(COALESCE(I.VALOR_COFINS_NFE, 0)) V5, "
        "SUM(CASE WHEN I.BASE_CALCULO_ISS > 0 THEN I.BASE_CALCULO_ISS ELSE 0 END) B6, "
        "SUM(CASE WHEN I.BASE_CALCULO_ISS > 0 THEN COALESCE(I.VALOR_ISS, 0) ELSE 0 END) V6, COUNT(CASE WHEN I.BASE_CALCULO_ISS > 0 THEN 1 END) N6 "
        "FROM KORVA_MAT.ITEM_ENTRADA I "
        "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SI ON SI.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA "
        "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SP ON SP.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI "
        "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SS ON SS.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS "
        "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SC ON SC.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_COFINS "
        "WHERE I.SEQUENCIAL_NOTA_ENTRADA = %1 "
        "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14) ")
                               .arg(n);
    const QString linhas = QStringLiteral(
        "SELECT T, R, C, A, ROUND(SUM(B), 2) B, ROUND(SUM(V), 2) V, MAX(RB) RB FROM ("
        " SELECT 1 T, RI R, C, A1 A, B1 B, V1 V, RB1 RB FROM G"
        " UNION ALL SELECT 1, 5, C, A2, B2, V2, 0 FROM G WHERE N2 > 0"
        " UNION ALL SELECT 2, RP, C, A3, B3, V3, 0 FROM G WHERE TP"
        " UNION ALL SELECT 3, RS, C, A4, B4, V4, 0 FROM G WHERE TS"
        " UNION ALL SELECT 4, RC, C, A5, B5, V5, 0 FROM G WHERE TC"
        " UNION ALL SELECT 11, 1, C, A6, B6, V6, 0 FROM G WHERE N6 > 0"
        ") X GROUP BY T, R, C, A");
    const QString colunas = QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                           "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
                                           "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, ORIGEM) ");
    if (b.pg()) {
        b.executa(grupos + colunas + QStringLiteral("SELECT nextval('korva_mat.sq_tributacao_entrada'), %1, T, R, C, B, A, V, V, RB, 'A' FROM (").arg(n) + linhas +
                  QStringLiteral(") L WHERE B <> 0 OR V <> 0 ORDER BY T, R, C, A"));
        return;
    }
    // SQLite: the keys follow the sequence's last value in the lines' order; the sequence then moves on by
    // the lines written.
    const int escritas = b.executa(grupos + colunas +
                                   QStringLiteral("SELECT S.LAST_VALUE + S.INCREMENT_BY * ROW_NUMBER() OVER (ORDER BY T, R, C, A), %1, T, R, C, B, A, V, V, RB, 'A' "
                                                  "FROM (")
                                       .arg(n) +
                                   linhas +
                                   QStringLiteral(") L, KORVA.KORVA_SEQUENCES S WHERE S.NAME = 'KORVA_MAT.SQ_TRIBUTACAO_ENTRADA' AND (B <> 0 OR V <> 0)"));
    b.executa(QStringLiteral("UPDATE KORVA.KORVA_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY * %1 WHERE NAME = 'KORVA_MAT.SQ_TRIBUTACAO_ENTRADA'")
                  .arg(escritas));
}

// The item half raw: the invoice, its items in one insert and their tax lines generated, one transaction;
// the invoice's key.
double itensMetadeBruta(Bruto &b, int itens)
{
    b.executa(QStringLiteral("BEGIN"));
    const double nota = notaBruta(b, itens);
    itensBrutos(b, nota, itens);
    regeneraBruta(b, nota);
    b.executa(QStringLiteral("COMMIT"));
    return nota;
}

// The spread raw, one transaction: each item's share of the header's discount (10.00) and expenses (5.00) in
// proportion to its goods value over the products' total, to the cent, with its ICMS base and value recomputed
// from them, in one update; what the cents leave given to the item of the largest total (the lowest key among
// equal ones); each item's unit value, the goods less the discount of the invoice's items of its material over
// its quantity; the tax lines generated again.
void rateioBruto(Bruto &b, double nota, int itens)
{
    const QString n = literal(nota), total = literal(itens * 100.0);
    b.executa(QStringLiteral("BEGIN"));
    // The updates join the invoice's items with what is worked out of them, by their keys: PostgreSQL told to
    // join them by hashing, whatever its figures of a table whose rows come and go say (it took one invoice's
    // items for a few rows and read the table once for each of them).
    if (b.pg())
        b.executa(QStringLiteral("SET LOCAL enable_nestloop = off"));
    // The shares, then the base from them, then the value from the base, each step a derived table of the one
    // before: each amount worked out once (PostgreSQL told not to fold the steps into one expression, where each
    // amount would be worked out again at each use).
    const QString cerca = b.pg() ? QStringLiteral(" OFFSET 0") : QString();
    const QString partes = QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA K, VALOR_MERCADORIA M, ICMS A, %1 D, %2 P FROM KORVA_MAT.ITEM_ENTRADA "
                                          "WHERE SEQUENCIAL_NOTA_ENTRADA = %3%4")
                               .arg(centavos(b, QStringLiteral("VALOR_MERCADORIA * 100.0 / %1 * 5 / 100").arg(total)),
                                    centavos(b, QStringLiteral("VALOR_MERCADORIA * 100.0 / %1 * 10 / 100").arg(total)), n, cerca);
    const QString bases = QStringLiteral("SELECT K, A, D, P, %1 B FROM (%2) S1%3").arg(centavos(b, QStringLiteral("M + D - P")), partes, cerca);
    const QString valores = QStringLiteral("SELECT K, D, P, B, %1 V FROM (%2) S2%3").arg(centavos(b, QStringLiteral("B * A / 100")), bases, cerca);
    b.executa(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET DESPESAS_ACESSORIAS = S.D, ACRESCIMO_NOTA = S.D, DESCONTO_NOTA = S.P, BASE_CALCULO_ICMS = S.B, "
                             "VALOR_ICMS_NFE = S.V, TRIBUTACAO_ALTERADA_MANUAL = 0, LIBERADO_VALOR_ICMS_NFE = 0, LIBERADO_VALOR_IPI_NFE = 0, "
                             "LIBERADO_VALOR_PIS_NFE = 0, LIBERADO_VALOR_COFINS_NFE = 0, LIBERADO_VALOR_ISS = 0 FROM (%2) S "
                             "WHERE SEQUENCIAL_NOTA_ENTRADA = %1 AND SEQUENCIAL_ITEM_ENTRADA = S.K")
                  .arg(n, valores));
    b.executa(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET "
                             "DESCONTO_NOTA = DESCONTO_NOTA + (10 - (SELECT SUM(X.DESCONTO_NOTA) FROM KORVA_MAT.ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = %1)), "
                             "ACRESCIMO_NOTA = ACRESCIMO_NOTA + (5 - (SELECT SUM(X.ACRESCIMO_NOTA) FROM KORVA_MAT.ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = %1)), "
                             "DESPESAS_ACESSORIAS = DESPESAS_ACESSORIAS + (5 - (SELECT SUM(X.ACRESCIMO_NOTA) FROM KORVA_MAT.ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = %1)) "
                             "WHERE SEQUENCIAL_ITEM_ENTRADA = (SELECT M.SEQUENCIAL_ITEM_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA M WHERE M.SEQUENCIAL_NOTA_ENTRADA = %1 "
                             "AND M.VALOR_TOTAL IS NOT NULL ORDER BY M.VALOR_TOTAL DESC, M.SEQUENCIAL_ITEM_ENTRADA LIMIT 1) "
                             "AND ((SELECT ROUND(SUM(X.DESCONTO_NOTA), 2) FROM KORVA_MAT.ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = %1) <> 10 "
                             "OR (SELECT ROUND(SUM(X.ACRESCIMO_NOTA), 2) FROM KORVA_MAT.ITEM_ENTRADA X WHERE X.SEQUENCIAL_NOTA_ENTRADA = %1) <> 5)")
                  .arg(n));
    b.executa(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = S.V / CASE WHEN COALESCE(QUANTIDADE_UND, 0) = 0 THEN 1 ELSE QUANTIDADE_UND END "
                             "FROM (SELECT SEQUENCIAL_ITEM_ENTRADA K, SUM(COALESCE(VALOR_MERCADORIA, 0) - COALESCE(DESCONTO_NOTA, 0)) OVER (PARTITION BY CODIGO_MATERIAL) V "
                             "FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1) S WHERE SEQUENCIAL_NOTA_ENTRADA = %1 AND SEQUENCIAL_ITEM_ENTRADA = S.K")
                  .arg(n));
    regeneraBruta(b, nota);
    b.executa(QStringLiteral("COMMIT"));
}

// The invoice's items and tax lines deleted.
void apaga(Bruto &b, double nota)
{
    b.executa(QStringLiteral("BEGIN"));
    b.executa(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(literal(nota)));
    b.executa(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(literal(nota)));
    b.executa(QStringLiteral("COMMIT"));
}

// The same rows of a rules' invoice and a raw one: the items (every column but their keys, by material),
// the tax lines (every column but theirs) and the unit values. Empty when they match, else what differs.
QString diferencas(Bruto &b, double regras, double bruta)
{
    QString r;
    const QStringList colunas = b.colunas(QStringLiteral("SELECT * FROM KORVA_MAT.ITEM_ENTRADA WHERE 1 = 0"));
    QStringList comparadas;
    for (const QString &c : colunas)
        if (c != QLatin1String("SEQUENCIAL_ITEM_ENTRADA") && c != QLatin1String("SEQUENCIAL_NOTA_ENTRADA"))
            comparadas << c;
    const auto itens = [&](double nota) {
        return b.linhas(QStringLiteral("SELECT %1 FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %2 ORDER BY CODIGO_MATERIAL, SEQUENCIAL_ITEM_ENTRADA")
                            .arg(comparadas.join(QStringLiteral(", ")), literal(nota)));
    };
    const std::vector<QStringList> a = itens(regras), z = itens(bruta);
    if (a.size() != z.size())
        r += QStringLiteral("itens: %1 nas regras, %2 no lado bruto\n").arg(a.size()).arg(z.size());
    QSet<QString> vistas;
    for (std::size_t i = 0; i < std::min(a.size(), z.size()); ++i)
        for (int k = 0; k < comparadas.size(); ++k)
            if (a[i].at(k) != z[i].at(k) && !vistas.contains(comparadas.at(k))) {
                vistas.insert(comparadas.at(k));
                r += QStringLiteral("item %1, %2: %3 nas regras, %4 no lado bruto\n").arg(i).arg(comparadas.at(k), a[i].at(k), z[i].at(k));
            }
    const auto tributos = [&](double nota) {
        return b.linhas(QStringLiteral("SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
                                       "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, ORIGEM, COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA "
                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = %1 GROUP BY CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, "
                                       "BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, ORIGEM "
                                       "ORDER BY CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, ALIQUOTA")
                            .arg(literal(nota)));
    };
    const std::vector<QStringList> ta = tributos(regras), tz = tributos(bruta);
    if (ta != tz) {
        r += QStringLiteral("linhas de tributação diferentes:\n");
        for (const QStringList &l : ta)
            r += QStringLiteral("  regras: ") + l.join(QStringLiteral(" | ")) + QLatin1Char('\n');
        for (const QStringList &l : tz)
            r += QStringLiteral("  bruto:  ") + l.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    } else if (ta.empty()) {
        r += QStringLiteral("nenhuma linha de tributação\n");
    }
    return r;
}

// The item half through the rules: the invoice, its new items (defaults), the values the window computes, and
// their checks, writes and regeneration in one transaction; the invoice's key.
double itensRegras(db::Connection &c, int itens)
{
    const double chave = novaNota(c, itens);
    const NotaItens nota = LeNotaItens(c, chave);
    const CategoriaItens categoria = LeCategoriaItens(c, 1);
    ContextoItemEntrada ctx;
    std::vector<GravacaoItem> gravar;
    gravar.reserve(std::size_t(itens));
    int i = 0;
    for (Registro &novo : NovosItens(c, itens, nota, categoria, ctx)) {
        GravacaoItem g{std::move(novo), {}, true};
        preenche(g.item, i++);
        gravar.push_back(std::move(g));
    }
    GravaItens(c, gravar, nota, categoria, ctx);
    return chave;
}

// The spread of the header's discount and expenses through the rules.
void rateioRegras(db::Connection &c, double chave, int itens)
{
    const NotaItens nota = LeNotaItens(c, chave);
    TotaisCabecalho totais{itens * 100.0, itens * 100.0, 10, 0, 5, 0};
    ContextoRateio rateio;
    RecalculaImpostoItens(c, nota, totais, rateio);
}

// Whether the raw side writes what the rules write for `itens` items on this backend (checked once, outside
// the time measured): after the items and after the spread.
bool conferido(benchmark::State &state, const char *name, db::Connection &c, int itens)
{
    static QSet<QString> feitos;
    const QString chave = QString::fromLatin1(name) + QString::number(itens);
    if (feitos.contains(chave))
        return true;
    Bruto b(c);
    const double regras = itensRegras(c, itens);
    const double bruta = itensMetadeBruta(b, itens);
    QString erro = diferencas(b, regras, bruta);
    if (erro.isEmpty()) {
        rateioRegras(c, regras, itens);
        rateioBruto(b, bruta, itens);
        erro = diferencas(b, regras, bruta);
        if (!erro.isEmpty())
            erro.prepend(QStringLiteral("depois do rateio:\n"));
    }
    // The planner's figures of the tables taken while they hold an invoice's items, as every run finds them
    // (never taken, the server plans the raw side's joins for empty tables).
    b.executa(QStringLiteral("ANALYZE KORVA_MAT.ITEM_ENTRADA"));
    b.executa(QStringLiteral("ANALYZE KORVA_MAT.TRIBUTACAO_ENTRADA"));
    // and kept: the server's own vacuum would take them again while a run's rows are deleted, and plan the
    // next run (the database routine's look-up of the invoice's items of a material, once an item) for empty
    // tables, as a plant's tables never are.
    if (b.pg()) {
        b.executa(QStringLiteral("ALTER TABLE KORVA_MAT.ITEM_ENTRADA SET (autovacuum_enabled = false)"));
        b.executa(QStringLiteral("ALTER TABLE KORVA_MAT.TRIBUTACAO_ENTRADA SET (autovacuum_enabled = false)"));
    }
    apaga(b, regras);
    apaga(b, bruta);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "%s", erro.toUtf8().constData());
        state.SkipWithError("o lado bruto não escreve as mesmas linhas que as regras");
        return false;
    }
    feitos.insert(chave);
    return true;
}

void apagaSemTempo(benchmark::State &state, Bruto &b, double nota);

void ItemRules(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    if (!conferido(state, name, c, itens))
        return;
    Bruto b(c);
    double tempos[2] = {0, 0};
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        const double chave = itensRegras(c, itens);
        tempos[0] += double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        rateioRegras(c, chave, itens);
        tempos[1] += double(relogio.nsecsElapsed()) / 1e6;
        apagaSemTempo(state, b, chave);
    }
    state.counters["itens_ms"] = tempos[0] / double(state.iterations());
    state.counters["rateio_ms"] = tempos[1] / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * itens);
}

// The same items and spread written in plain SQL (Qt SQL on the connection's handle, none of the module's
// functions or the database's routines): see itensMetadeBruta and rateioBruto.
void RawBulk(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    if (!conferido(state, name, c, itens))
        return;
    Bruto b(c);
    double tempos[2] = {0, 0};
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        const double chave = itensMetadeBruta(b, itens);
        tempos[0] += double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        rateioBruto(b, chave, itens);
        tempos[1] += double(relogio.nsecsElapsed()) / 1e6;
        apagaSemTempo(state, b, chave);
    }
    state.counters["itens_ms"] = tempos[0] / double(state.iterations());
    state.counters["rateio_ms"] = tempos[1] / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * itens);
}

// An invoice of `itens` items written raw, outside the time measured; its key.
double notaSemTempo(benchmark::State &state, Bruto &b, int itens)
{
    state.PauseTiming();
    b.executa(QStringLiteral("BEGIN"));
    const double chave = notaBruta(b, itens);
    itensBrutos(b, chave, itens);
    b.executa(QStringLiteral("COMMIT"));
    state.ResumeTiming();
    return chave;
}

// The invoice's items and tax lines deleted, outside the time measured: every run finds the tables as the
// first did (the many short runs of a regeneration would otherwise leave a million items behind).
void apagaSemTempo(benchmark::State &state, Bruto &b, double nota)
{
    state.PauseTiming();
    apaga(b, nota);
    state.ResumeTiming();
}

// The regeneration of the tax lines of an invoice of `itens` items (written beforehand, untimed), as the
// window's "Processar" runs it.
void Regeneracao(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    if (!conferido(state, name, c, itens))
        return;
    Bruto b(c);
    for (auto _ : state) {
        const double chave = notaSemTempo(state, b, itens);
        GeraTributacao(c, chave);
        apagaSemTempo(state, b, chave);
    }
    state.SetItemsProcessed(state.iterations() * itens);
}

// The regeneration in plain SQL, one transaction: the generated lines deleted and the lines made from the
// items in one INSERT ... SELECT (see regeneraBruta).
void RawRegeneracao(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    if (!conferido(state, name, c, itens))
        return;
    Bruto b(c);
    for (auto _ : state) {
        const double chave = notaSemTempo(state, b, itens);
        b.executa(QStringLiteral("BEGIN"));
        regeneraBruta(b, chave);
        b.executa(QStringLiteral("COMMIT"));
        apagaSemTempo(state, b, chave);
    }
    state.SetItemsProcessed(state.iterations() * itens);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Timed by the clock (the raw side's own processor time is a small part of its time: counted by it, the
    // regenerations would be run thousands of times, each with its untimed invoice written and deleted).
    using Caso = void (*)(benchmark::State &, const char *);
    const std::pair<const char *, Caso> casos[] = {{"ItemRules", ItemRules}, {"RawBulk", RawBulk}, {"RawRegeneracao", RawRegeneracao}, {"Regeneracao", Regeneracao}};
    for (const auto &[nome, fn] : casos)
        for (const char *b : {"sqlite", "postgres"})
            if (bench::backendPedido(b))
                benchmark::RegisterBenchmark((std::string(nome) + "/" + b).c_str(), fn, b)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(500)->Arg(1000);
    return bench::executa();
}
