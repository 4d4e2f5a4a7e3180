/*
 * Fills a test database with one small, fixed world of invoices and holds the constants that tests
 * compare against it. The insert function writes the companies and the user's permissions first,
 * then the suppliers, customer, category and document model, and last the ten invoices that refer
 * to them by literal keys. Expected results are written by hand against those rows, so a change to
 * a number, situation or date there also changes what a search case should find.
 */
#pragma once

#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

#include <set>

namespace korva::test {

// The invoices the list window's tests search, filter and colour, worked out by hand:
//
//  key  company  issuer                       number  situation  entry       access key
//  101  1        supplier 701                 1001    A          10/03/2026  kChave101
//  102  1        supplier 702                 1002    V          11/03/2026
//  103  1        customer 801 (no supplier)   2003    D          12/03/2026
//  104  1        supplier 701                 1004    C          13/03/2026  kChave104
//  105  1        supplier 701                 1005    R          14/03/2026
//  106  1        supplier 701                 1006    F          15/03/2026
//  107  1        supplier 702                 1007    O          16/03/2026
//  108  1        supplier 702                 1008    L          17/03/2026
//  109  1        supplier 701                 1009    A          01/12/2025  kChave109 (before the period)
//  110  2        supplier 701                 1010    A          18/03/2026
//
// Supplier 701 "CURTUME D'OESTE LTDA" (CNPJ 04252011000110); supplier 702, whose name is SQL
// ("X'; DELETE FROM KORVA_MAT.NOTA_ENTRADA; --", CNPJ 11444777000161); customer 801 "ACOUGUE CENTRAL"
// (CPF 12345678909). The user may see companies 1 and 2. With the server's clock on kHoje the list's
// period is 19/01/2026 to 20/03/2026.
inline const QDateTime kHoje(QDate(2026, 3, 20), QTime(12, 0));
// The key agrees with its row: after the leading 35 come 2603 for March 2026, supplier 701's CNPJ
// 04252011000110 and, further on, the number as 000001001. Keep them in step when a row changes;
// kChave109 has 2512 because that invoice entered in December 2025.
inline const QString kChave101 = QStringLiteral("35260304252011000110550010000010011000010010");
inline const QString kChave104 = QStringLiteral("35260304252011000110550010000010041000010040");
inline const QString kChave109 = QStringLiteral("35251204252011000110550010000010091000010090");
// Spliced into a statement, the quote after X would end the literal and the rest would be read as
// SQL. It has to reach the database as a bound value.
inline const QString kNomeSql = QStringLiteral("X'; DELETE FROM KORVA_MAT.NOTA_ENTRADA; --");

// A search of the list and the invoice numbers it finds.
struct CasoPesquisa
{
    const char *title;
    korva::entry_invoice::CampoPesquisa campo;
    korva::entry_invoice::OperadorPesquisa operador;
    QString texto;
    // Holds values of NOTA_ENTRADA, not the 101 to 110 keys: supplier 702's invoices are {1002,
    // 1007, 1008}. Being a set, it says nothing about row order or repeated rows.
    std::set<qint64> esperado;
};

// The keys are fixed, so call it once on tables that don't hold these rows yet. It issues no
// commit of its own.
inline void insereNotasDaLista(db::Connection &c)
{
    // Permissions go to the login of this same connection, so a list filtered by user finds the
    // rows only when it runs under that login.
    const QString user = c.user();
    for (int e : {1, 2}) {
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (:E, :N, '11222333000181', 'SC')"),
                  {{QStringLiteral("E"), e}, {QStringLiteral("N"), e == 1 ? QStringLiteral("FRIGORIFICO UM") : QStringLiteral("FRIGORIFICO DOIS")}});
        c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"),
                  {{QStringLiteral("U"), user}, {QStringLiteral("E"), e}});
    }
    // Goes in before the suppliers because both of them carry ID_ENTIDADE 50.
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'CURTUME', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (701, :N, '04252011000110', 'PR', 50, 'A')"),
              {{QStringLiteral("N"), QStringLiteral("CURTUME D'OESTE LTDA")}});
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (702, :N, '11444777000161', 'SC', 50, 'A')"),
              {{QStringLiteral("N"), kNomeSql}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, UF) VALUES (801, 'ACOUGUE CENTRAL', '12345678909', 'RS')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRAS', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '01', 'Nota Fiscal', 0)"));
    const struct
    {
        // A 0 in fornecedor or cliente means the invoice has no such party; each row fills exactly
        // one of the two.
        int seq, empresa, fornecedor, cliente, numero;
        // Within company 1 and the period each letter occurs once, so a filter on one situation
        // singles out one invoice. A comes back only in 109, which is too early, and 110, which is
        // company 2's.
        const char *situacao;
        QDate entrada;
        QString chave;
    } notas[] = {
        {101, 1, 701, 0, 1001, "A", QDate(2026, 3, 10), kChave101}, {102, 1, 702, 0, 1002, "V", QDate(2026, 3, 11), {}},
        {103, 1, 0, 801, 2003, "D", QDate(2026, 3, 12), {}},        {104, 1, 701, 0, 1004, "C", QDate(2026, 3, 13), kChave104},
        {105, 1, 701, 0, 1005, "R", QDate(2026, 3, 14), {}},        {106, 1, 701, 0, 1006, "F", QDate(2026, 3, 15), {}},
        {107, 1, 702, 0, 1007, "O", QDate(2026, 3, 16), {}},        {108, 1, 702, 0, 1008, "L", QDate(2026, 3, 17), {}},
        {109, 1, 701, 0, 1009, "A", QDate(2025, 12, 1), kChave109}, {110, 2, 701, 0, 1010, "A", QDate(2026, 3, 18), {}},
    };
    // Zero codes and empty keys are bound as an empty QVariant, so invoice 103 gets customer 801
    // and no supplier instead of supplier 0. Issue and entry date share one midnight value, and
    // both totals are 100 plus the key, 201.0 for invoice 101, which gives each row its own
    // amount.
    for (const auto &n : notas)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, "
                                 "SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, "
                                 "CHAVE_ACESSO_NFE, CODIGO_INDICE, VALOR_TOTAL, TOTAL_PRODUTOS, ESPECIE, ID_MODELO_DOCUMENTO_EFD) "
                                 "VALUES (:S, :E, :F, :C, 1, :N, '1', :SIT, 'M', :D, :D, :K, 1, :V, :V, 'NF', 9)"),
                  {{QStringLiteral("S"), n.seq},
                   {QStringLiteral("E"), n.empresa},
                   {QStringLiteral("F"), n.fornecedor ? QVariant(n.fornecedor) : QVariant()},
                   {QStringLiteral("C"), n.cliente ? QVariant(n.cliente) : QVariant()},
                   {QStringLiteral("N"), n.numero},
                   {QStringLiteral("SIT"), QString::fromLatin1(n.situacao)},
                   {QStringLiteral("D"), QDateTime(n.entrada, QTime(0, 0))},
                   {QStringLiteral("K"), n.chave.isEmpty() ? QVariant() : QVariant(n.chave)},
                   {QStringLiteral("V"), 100.0 + n.seq}});
}

} // namespace korva::test
