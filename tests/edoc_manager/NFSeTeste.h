#pragma once

// The service invoices of the NFS-e tests: the plant (company 1 of the NF-e text tests) in a town of the
// test's choice, a recipient with two billing addresses and a carrier with one, and an invoice of two service
// items (slaughter and boning) with its receivable titles.
#include "tests/support/VisoesNFeDeTeste.h"

#include <QDate>
#include <QList>
#include <QPair>

namespace korva::test {

// The registers of the service invoices on company 1 as it stands: its town `cidade` (IBGE code 3599901),
// municipal registration 7788990 and financial e-mail; the recipient entity 501, the carrier 66 (entity 601)
// and the customer 77.
inline void cadastrosNFSe(db::Connection &c, const QString &cidade)
{
    insere(c, QStringLiteral("KORVA_FIN.CIDADE"), {{"ID_CIDADE", 901}, {"DESCRICAO", cidade}, {"UF", "SP"}, {"CODIGO_IBGE", 3599901}});
    c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CIDADE = :C, ID_CIDADE = 901, INSCRICAO_MUNICIPAL = '7788990', "
                             "EMAIL_FINANCEIRO = 'financeiro@boacarne.com.br' WHERE CODIGO_EMPRESA = 1"),
              db::Params{{QStringLiteral("C"), cidade}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 501}, {"NOME", "MERCADO CENTRAL LTDA"}, {"INSCRICAO_MUNICIPAL", "123456"}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 601}, {"NOME", "TRANSPORTES RAPIDO LTDA"}, {"CPF_CNPJ", "11222333000181"}});
    insere(c, QStringLiteral("KORVA_VEN.TRANSPORTADORA"),
           {{"SEQUENCIAL_TRANSPORTADORA", 66}, {"ID_TRANSPORTADORA", 61}, {"ID_ENTIDADE", 601}, {"RAZAO_SOCIAL", "TRANSPORTES RAPIDO LTDA"},
            {"CGC", "11222333000181"}});
    insere(c, QStringLiteral("KORVA_FIN.CLIENTE"),
           {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "MERCADO CENTRAL LTDA"}, {"ENDERECO", "RUA DO GADO, 45"}, {"ID_ENTIDADE", 501}});
}

// The plant of the NF-e text tests with the registers above.
inline void empresaNFSe(db::Connection &c, const QString &cidade)
{
    empresaDeTeste(c, false, false);
    cadastrosNFSe(c, cidade);
}

// The e-mail addresses of an entity, in order: billing ('FA') ones and one of another kind that never counts.
inline void emailsEntidade(db::Connection &c, int entidade, const QStringList &cobranca, int primeiroId)
{
    int id = primeiroId;
    for (const QString &e : cobranca)
        insere(c, QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", id++}, {"ID_ENTIDADE", entidade}, {"TIPO_MAIL", "FA"}, {"EMAIL", e}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"),
           {{"ID_ENTIDADE_EMAIL", id}, {"ID_ENTIDADE", entidade}, {"TIPO_MAIL", "CO"}, {"EMAIL", "comercial@outro.com.br"}});
}

// Invoice `id` number `numero`, series 1, of 14/12/2026, in `situacao`, to entity 501, carried by 66, with its
// outgoing note `id` + 1000 and two service items:
//   10 × 150.00 slaughter (ISS 2 %), 4 × 87.55 = 350.20 boning (ISS 3 %); PIS 0.65 %, COFINS 3 %, CSLL 1 %, IRRF 1.5 %
//   on each item's total, INSS 0.
inline void notaServico(db::Connection &c, int id, int numero, const char *situacao = "D")
{
    insere(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
           {{"ID_NOTA_FISCAL", id}, {"CODIGO_EMPRESA", 1}, {"NUMERO_DOCUMENTO", numero}, {"SERIE", "1"}, {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"VALOR_TOTAL", 1850.20},
            {"SITUACAO", QString::fromLatin1(situacao)}, {"TIPO_DOCUMENTO", 1}, {"FORMA_EMISSAO", 1}, {"ID_ENTIDADE_DEST", 501},
            {"DATA_CRIACAO", QDateTime(QDate(2026, 12, 14), QTime(8, 0).addSecs(id))}, {"NOME_DEST", "MERCADO CENTRAL LTDA"},
            {"LOGRADOURO_DEST", "AVENIDA PAULISTA"}, {"NUMERO_DEST", "1000"}, {"MUNICIPIO_DEST", "SAO PAULO"}, {"CODIGO_MUNICIPIO_DEST", "3550308"},
            {"UF_DEST", "SP"}, {"PAIS_DEST", "BRASIL"}, {"TELEFONE_DEST", "1144445555"}, {"CEP_DEST", "01310100"}, {"BAIRRO_DEST", "BELA VISTA"},
            {"CNPJ_CPF_DEST", "98765432000198"}, {"INSCRICAO_ESTADUAL_DEST", "222333444555"}, {"TIPO_DEST", "J"}});
    insere(c, QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
           {{"SEQUENCIAL_NOTA_SAIDA", id + 1000}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", numero}, {"SERIE", "1"}, {"ID_NOTA_FISCAL", id},
            {"CODIGO_ATIVIDADE_SERVICO", "0107"}, {"OBSERVACOES_CORPO", "SERVICO DE ABATE SOB CONTRATO"}, {"SEQUENCIAL_TRANSPORTADORA", 66}});
    const struct
    {
        int seq;
        double quantidade;
        const char *descricao;
        double unitario, total, iss;
    } itens[] = {{2, 4, "DESOSSA", 87.55, 350.20, 3}, {1, 10, "ABATE DE BOVINOS", 150, 1500, 2}};
    for (const auto &i : itens)
        insere(c, QStringLiteral("KORVA_MAT.ITEM_NOTA_SERVICO"),
               {{"SEQUENCIAL_ITEM_NOTA_SERVICO", id * 10 + i.seq}, {"SEQUENCIAL_NOTA_SAIDA", id + 1000}, {"QUANTIDADE", i.quantidade},
                {"DESCRICAO", QString::fromLatin1(i.descricao)}, {"VALOR_UNITARIO", i.unitario}, {"VALOR_TOTAL", i.total}, {"ALIQUOTA_ISSQN", i.iss},
                {"BASE_PIS", i.total}, {"ALIQUOTA_PIS", 0.65}, {"BASE_COFINS", i.total}, {"ALIQUOTA_COFINS", 3.0}, {"PERCENTUAL_CSLL", 1.0},
                {"PERCENTUAL_IRRF", 1.5}, {"PERCENTUAL_INSS", 0.0}, {"CFOP", "5933"}});
}

// The invoice's receivable titles (number, due date, value) of customer 77.
inline void titulosNFSe(db::Connection &c, int id, const QList<std::tuple<QString, QDate, double>> &titulos)
{
    int k = 0;
    for (const auto &[numero, vencimento, valor] : titulos) {
        const int seq = id * 100 + ++k;
        insere(c, QStringLiteral("KORVA_FIN.TITULO_RECEBER"),
               {{"SEQUENCIAL_TITULO_RECEBER", seq}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 77}, {"NUMERO_TITULO", numero},
                {"DATA_VENCIMENTO", vencimento}, {"VALOR", valor}});
        insere(c, QStringLiteral("KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER"), {{"SEQUENCIAL_TITULO_RECEBER", seq}, {"SEQUENCIAL_NOTA_SAIDA", id + 1000}});
    }
}

} // namespace korva::test
