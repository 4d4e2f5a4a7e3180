/*
 * Adds to a payable fixture the rows a payment history is read from. SetUp runs the base, stores
 * title 95 through the base's titulo, then the bank account and its movements, and last the
 * payments and the reversal that refer to those movements by key. The rows are dated with dia,
 * from ten days to one day before kHoje, so their order in time is fixed. tituloEstrangeiro is not
 * part of SetUp: a test that needs title 96 calls it afterwards.
 */
#pragma once

#include "tests/payables/core/PayablesFixture.h"

#include <tuple>

namespace korva::test {

// Title 95 (1000 in the national currency, number F-1, species DUP) with one of every kind of history
// row: a reconciled payment with surcharges and discounts, a payment tied to a modality and entered from
// the receivables, an invoice payment that is a return abatement and a plain one, an invoice payment
// waiting for approval (and one approved in the workflow, which is not shown), and a payment reversed
// the day before today.
// `Base` is the payable fixture the suite builds on (the core's or the windows').
template <class Base> class HistoricoFixtureDe : public Base
{
protected:
    void SetUp() override
    {
        // The base goes first because titulo relies on its company, supplier 701 and species.
        // Members of Base need this-> here: it is a template parameter, so the compiler doesn't
        // look up bare names in it.
        Base::SetUp();
        this->titulo(95, QStringLiteral("F-1"), 1000, kHoje.addDays(10));
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (10, 237, 1234)"));
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (20, 10, '56789')"));
        // An empty situacao is stored as NULL, not as an empty string: *situacao reads the first
        // character, which is the terminating zero for "". So 501 and 504 carry "C", while 502 and
        // 503 have no status.
        for (const auto &[seq, especie, documento, situacao] :
             {std::tuple{501, 3, "CH-1", "C"}, {502, 3, "TED-2", ""}, {503, 4, "EST-1", ""}, {504, 3, "TED-9", "C"}})
            this->exec(QStringLiteral("INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, SITUACAO) VALUES (:S, 20, :E, :D, :C)"),
                 {{QStringLiteral("S"), seq}, {QStringLiteral("E"), especie}, {QStringLiteral("D"), QString::fromLatin1(documento)},
                  {QStringLiteral("C"), *situacao ? QVariant(QString::fromLatin1(situacao)) : QVariant()}});
        // The amounts add up: 300 gross + 5 interest + 10 fine - 3 discount - 2 abatement = 310
        // net. Change one and the net has to follow.
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, CODIGO_INDICE, "
                            "VALOR_BRUTO, VALOR_LIQUIDO, VALOR_JUROS, VALOR_MULTA, VALOR_DESCONTO, VALOR_ABATIMENTO, USUARIO, DATA_CRIACAO, "
                            "SEQUENCIAL_MOVIMENTO_BANCARIO) VALUES (1, 95, :D, 1, 1, 300, 310, 5, 10, 3, 2, 'ANA', :D, 501)"),
             {{QStringLiteral("D"), dia(-10)}});
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, CODIGO_INDICE, "
                            "VALOR_BRUTO, VALOR_LIQUIDO, ID_TITULO_PAGAR_MODALIDADE, ORIGEM_LANCAMENTO, USUARIO, DATA_CRIACAO, "
                            "SEQUENCIAL_MOVIMENTO_BANCARIO) VALUES (2, 95, :D, 1, 1, 200, 200, 77, 'LTR', 'BIA', :D, 502)"),
             {{QStringLiteral("D"), dia(-5)}});
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR, CODIGO_TIPO_BAIXA, USUARIO, "
                            "DATA_CRIACAO) VALUES (1, 95, :D, 100, 2, 'CAU', :D)"),
             {{QStringLiteral("D"), dia(-4)}});
        // This row alone makes invoice payment 1 the return abatement; payment 2 below has no such
        // row and stays plain.
        this->exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_NOTA_DEVOLUCAO_ABATIMENTO, ID_PAGAMENTO_FATURA, NUMERO_NOTA_SAIDA) "
                            "VALUES (1, 1, 4455)"));
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR, CODIGO_TIPO_BAIXA, USUARIO, "
                            "DATA_CRIACAO) VALUES (2, 95, :D, 50, 2, 'CAU', :D)"),
             {{QStringLiteral("D"), dia(-3)}});
        // The two rows share date, amount and user and differ only in key and SITUACAO, so a
        // history that ignored the status would show 40 twice.
        for (const auto &[id, situacao] : {std::pair{1, "P"}, {2, "A"}})
            this->exec(QStringLiteral("INSERT INTO KORVA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR, USUARIO, "
                                "DATA_CRIACAO, SITUACAO) VALUES (:I, 95, :D, 40, 'DUDA', :D, :S)"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("D"), dia(-2)}, {QStringLiteral("S"), QString::fromLatin1(situacao)}});
        // Movement 504 is the one reversed and 503 the entry that reverses it; swapping the keys
        // would swap documents TED-9 and EST-1. The title's share follows in the next row, tied by
        // key 1, with its own payment date five days before the reversal.
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, DATA, SEQ_MOVIMENTO_ESTORNADO, SEQ_MOVIMENTO_ESTORNO, USUARIO, "
                            "DATA_CRIACAO, OBSERVACAO) VALUES (1, :D, 504, 503, 'EVA', :D, 'Pago em dobro')"),
             {{QStringLiteral("D"), dia(-1)}});
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
                            "DATA_PAGAMENTO, CODIGO_TIPO_BAIXA, CODIGO_INDICE, VALOR_BRUTO, VALOR_LIQUIDO, USUARIO, DATA_CRIACAO) "
                            "VALUES (1, 1, 95, :D, 1, 1, 80, 80, 'ANA', :D)"),
             {{QStringLiteral("D"), dia(-6)}});
    }

    // Midnight of the day that many days from kHoje: dia(-1) is 17/03/2026 00:00.
    static QDateTime dia(int deslocamento) { return QDateTime(kHoje.addDays(deslocamento), QTime(0, 0)); }

    // Title 96 in dollars (quotation 5 today, the configuration's first foreign currency), paid first in
    // euros, then in the national currency, then in dollars and in euros again.
    void tituloEstrangeiro()
    {
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')"));
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR')"));
        // The dollar's one rate is dated 15/03, three days before kHoje, and the euro gets none.
        this->exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5)"), {{QStringLiteral("D"), dia(-3)}});
        this->exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET MOEDA_ESTRANGEIRA1 = 2"));
        this->titulo(96, QStringLiteral("F-2"), 100, kHoje.addDays(10));
        // titulo writes currency 1 into the rows it stores, so the title is switched to dollars
        // afterwards.
        this->exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 96"));
        // The four payments share one date, so the date can't order them. By key the currencies
        // run 3, 2, 1, 3; by bank movement, 599 to 602, they run 1, 3, 2, 3. The net amounts all
        // differ, which tells the rows apart, while the gross is 10 in each.
        for (const auto &[id, indice, movimento, liquido] : {std::tuple{10, 3, 600, 7.0}, {11, 2, 601, 11.0}, {12, 1, 599, 13.0}, {13, 3, 602, 17.0}})
            this->exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_INDICE, VALOR_BRUTO, "
                                      "VALOR_LIQUIDO, SEQUENCIAL_MOVIMENTO_BANCARIO) VALUES (:I, 96, :D, :X, 10, :L, :M)"),
                       {{QStringLiteral("I"), id}, {QStringLiteral("D"), dia(-2)}, {QStringLiteral("X"), indice}, {QStringLiteral("M"), movimento},
                        {QStringLiteral("L"), liquido}});
    }
};
using HistoricoFixture = HistoricoFixtureDe<PayablesFixture>;

} // namespace korva::test
