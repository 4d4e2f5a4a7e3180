/*
 * Stores the company, suppliers, bank movements, titles and payments that receipts are drawn from.
 * SetUp builds on the payable fixture: it completes rows that fixture stored, adds the bank chain,
 * then writes the titles and, through pagamento, their payments. Titles come from the inherited
 * titulo and are adjusted by updates, since it doesn't cover the paid amount or another supplier.
 * A test then calls escolhe to put title keys on the scratch list before it opens a receipt.
 */
#pragma once

#include "globals/U_KORVA.h"
#include "tests/payables/core/PayablesFixture.h"

#include <QBuffer>
#include <QImage>

namespace korva::test {

// The payments the receipts read: company 1 in Lages (SC) with its logo, supplier 701 with its bank
// account, supplier 704; settlement types 1 "Pagamento" and 29 "Compensação" (both pay), 5
// "Devolução" (does not); bank 341's account 100 with the movements 500 (cheque 000123), 501 (cheque
// 000124) and 502 (000125).
//
// Titles (today 18/03/2026, yesterday 17/03):
//   81 of 701, "NF-81", 1.234,56, settled yesterday: one payment yesterday (movement 500);
//   82 of 701, "NF-82", 2.000,00, open: 800,00 on 08/03 (501) and 500,00 yesterday (502);
//   83 of 704, "NF-83", 2.345.678,90, settled yesterday: one payment yesterday (type 29).
class ReciboFixture : public PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 30));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file extension to infer it from, and the
        // buffer has to be open for writing by now.
        logo.save(&buffer, "PNG");
        db::Params blob;
        // Typed as a blob so that the PNG bytes are bound as binary data, not as text.
        blob.set(QStringLiteral("L"), png, db::ParamType::Blob);
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L, ID_ENTIDADE = 9100, CGC = '12345678000195', INSCRICAO_ESTADUAL = '254123456' "
                            "WHERE CODIGO_EMPRESA = 1"),
             blob);
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA, ENDERECO, NUMERO, CIDADE, UF, CEP, FONE) "
                            "VALUES (9100, 1, 'Rodovia BR-282', 'km 5', 'Lages', 'SC', '88500-000', '(49) 3222-0000')"));
        // Entities 9001 and 9004 and suppliers 701 and 704 exist from the base SetUp, so they are
        // updated; inserting them again would duplicate their keys.
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ENDERECO = 'Rua do Couro', NUMERO = '55', CIDADE = 'Curitibanos', UF = 'SC', "
                            "FONE = '(49) 3245-1111' WHERE ID_ENTIDADE = 9001"));
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ENDERECO = 'Av. Central', NUMERO = '9', CIDADE = 'Joaçaba', UF = 'SC' WHERE ID_ENTIDADE = 9004"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '11222333000181', CODIGO_BANCO = 341, CODIGO_AGENCIA = 1234, DIGITO_AGENCIA = '5', "
                            "CONTA_CORRENTE_FORNECEDOR = 98765, DIGITO_CONTA_CORRENTE = '0' WHERE CODIGO_FORNECEDOR = 701"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '12345678909', TIPO_PESSOA = 'F' WHERE CODIGO_FORNECEDOR = 704"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO) VALUES (1, 'Pagamento', 1, 'B'), "
                            "(29, 'Compensação', 1, 'C'), (5, 'Devolução', 0, 'B')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Itaú')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (10, 341)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA) VALUES (100, 10)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (3, 'Cheque', 'D')"));
        // Each movement leads to its bank by keys: account 100, agency 10, bank 341. A payment
        // that carries one of these movements can thus show both the document and the bank.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO) "
                            "VALUES (500, 100, 3, '000123'), (501, 100, 3, '000124'), (502, 100, 3, '000125')"));
        // Origin and species repeat titulo's defaults because the settlement date comes after them
        // in the parameter list.
        titulo(81, QStringLiteral("NF-81"), 1234.56, kHoje.addDays(-3), QStringLiteral("D"), 1, QDateTime(ontem(), QTime(0, 0)));
        titulo(82, QStringLiteral("NF-82"), 2000, kHoje.addDays(5));
        titulo(83, QStringLiteral("NF-83"), 2345678.90, kHoje.addDays(-1), QStringLiteral("D"), 1, QDateTime(ontem(), QTime(0, 0)));
        // Must follow the titles. It touches the settled ones, 81 and 83; title 82 is open and
        // keeps its paid amount as stored, although its payments below add up to 800 + 500 = 1300.
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_PAGO = VALOR WHERE DATA_BAIXA IS NOT NULL"));
        // titulo stores supplier 701 for any title, so 83 is moved to 704 here.
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 704 WHERE SEQUENCIAL_TITULO_PAGAR = 83"));
        pagamento(1, 81, ontem(), 1234.56, 1, 500, QStringLiteral("Pago via TED"));
        pagamento(2, 82, kHoje.addDays(-10), 800, 1, 501);
        pagamento(3, 82, ontem(), 500, 1, 502, QStringLiteral("Segunda parcela"));
        // The one payment without a bank movement: the null QVariant is stored as NULL, so there
        // is no cheque or bank to show for title 83.
        pagamento(4, 83, ontem(), 2345678.90, 29, QVariant());
    }

    static QDate ontem() { return kHoje.addDays(-1); }

    void pagamento(int id, int titulo, const QDate &data, double valor, int tipo, const QVariant &movimento, const QString &observacao = QString())
    {
        // An empty observacao becomes NULL, so payments 2 and 4 have no note instead of a blank
        // one.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, "
                            "VALOR_LIQUIDO, SEQUENCIAL_MOVIMENTO_BANCARIO, OBSERVACAO) VALUES (:I, :T, :D, :B, :V, :M, :O)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("T"), titulo},
              {QStringLiteral("D"), QDateTime(data, QTime(0, 0))},
              {QStringLiteral("B"), tipo},
              {QStringLiteral("V"), valor},
              {QStringLiteral("M"), movimento},
              {QStringLiteral("O"), observacao.isEmpty() ? QVariant() : QVariant(observacao)}});
    }

    // The titles chosen for the receipt (scratch list key 0).
    void escolhe(std::initializer_list<int> chaves)
    {
        // Clearing first makes each call replace the choice: escolhe({81}) and then escolhe({82})
        // leaves only 82, and an empty list leaves nothing chosen.
        globals::LimpaClausulaIn(0);
        for (int k : chaves)
            globals::InsereClausulaIn(0, k);
    }
};

} // namespace korva::test
