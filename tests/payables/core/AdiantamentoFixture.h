#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

namespace korva::test {

// The pieces of an advance and of the offsets a payable title takes part in, over titles the caller stored.

// Title `chave` becomes an advance (origin "A") of supplier advance 5 (1000.00 advanced), with its distribution
// line on the existing account 10.
inline void tornaAdiantamento(db::Connection &c, int chave)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (10, 'ADIANTAMENTOS')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                             "VALUES (1, :K, 10, 1000)"),
              {{QStringLiteral("K"), chave}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, VALOR_ADIANTAMENTO) VALUES (5, 1000)"));
    c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'A', ID_ADIANTAMENTO_FORNECEDOR = 5 WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
              {{QStringLiteral("K"), chave}});
}

// A refund receivable of supplier advance 5: `valor`, of which `recebido` was received.
inline void ressarcimento(db::Connection &c, double valor, double recebido)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, VALOR, VALOR_RECEBIDO) "
                             "VALUES (9201, 1, 'RS-1', :V, :R)"),
              {{QStringLiteral("V"), valor}, {QStringLiteral("R"), recebido}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, "
                             "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 5, 9201)"));
}

// An instalment row of invoice 60 paid `valor` with title `chave`.
inline void parcelaNota(db::Connection &c, int chave, double valor)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (60, :K, :V)"),
              {{QStringLiteral("K"), chave}, {QStringLiteral("V"), valor}});
}

// Title `titulo` paid `valor` with the advance `adiantamento` (row `id`).
inline void pagoComAdiantamento(db::Connection &c, int id, int titulo, int adiantamento, double valor)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR, "
                             "SEQUENCIAL_TITULO_ADIANTAMENTO, VALOR_PAGO) VALUES (:I, :T, :A, :V)"),
              {{QStringLiteral("I"), id}, {QStringLiteral("T"), titulo}, {QStringLiteral("A"), adiantamento}, {QStringLiteral("V"), valor}});
}

// Title `chave` settled in transaction 1 against a receipt of client 801 (entity `entidadeCliente`) under the
// settlement type of kind `tipo`.
inline void compensacaoRecebimento(db::Connection &c, int chave, const QString &tipo, int entidadeCliente)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (801, 'Cliente', :E)"),
              {{QStringLiteral("E"), entidadeCliente}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (4, 'COMPENSACAO', :T)"),
              {{QStringLiteral("T"), tipo}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TRANSACAO_RECEBER_PAGAR (ID_TRANSACAO_RECEBER_PAGAR) VALUES (1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TRANSACAO_TITULO_PAGAR (ID_TRANSACAO_RECEBER_PAGAR, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (1, :K, 100)"),
              {{QStringLiteral("K"), chave}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_RECEBER_PAGAR, CODIGO_TIPO_BAIXA) VALUES (1, 4)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, CODIGO_CLIENTE, CODIGO_INDICE, VALOR) VALUES (1, 801, 1, 100)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TRANSACAO_LIQUIDACAO (ID_TRANSACAO_RECEBER_PAGAR, ID_RECEBIMENTO_FATURA) VALUES (1, 1)"));
}

} // namespace korva::test
