#pragma once

// The seeded invoice of the NF-e text: its company, parameters and notes in force, the data views' rows of a domestic sale of the test plant and of its first
// item, as the ERP formats them, and the insertion of such a row. The managers' text tests and the sending
// benchmark build their invoices on them.

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace korva::test {

using Colunas = QMap<QString, QVariant>;

const QString kChave = QStringLiteral("35261212345678000195550010000012341000012340");

inline void insere(db::Connection &c, const QString &tabela, const Colunas &colunas)
{
    QStringList nomes, marcas;
    db::Params p;
    int k = 0;
    for (auto it = colunas.begin(); it != colunas.end(); ++it, ++k) {
        nomes << it.key();
        marcas << QStringLiteral(":P%1").arg(k);
        p.set(QStringLiteral("P%1").arg(k), it.value());
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))), p);
}

// The invoice's view row of its text (KORVA_NFE.VW_NFE2) as the ERP makes it: what the sales side formats into
// the table behind the view, and the access key, the emission form and the contingency onto the invoice's own
// row (KORVA_NFE.NOTA_FISCAL, written first when it has no row yet), whence the view presents them. The check
// digit is the key's own.
inline void insereVisaoNFe(db::Connection &c, const Colunas &colunas)
{
    static const QStringList daNota = {QStringLiteral("CHAVE_ACESSO"), QStringLiteral("FORMA_EMISSAO"), QStringLiteral("DIGITO_CHAVE"),
                                       QStringLiteral("DATA_CONTINGENCIA"), QStringLiteral("JUSTIFICATIVA_CONTINGENCIA")};
    Colunas venda, nota;
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        (daNota.contains(it.key()) ? nota : venda).insert(it.key(), it.value());
    nota.remove(QStringLiteral("DIGITO_CHAVE"));
    if (nota.contains(QStringLiteral("FORMA_EMISSAO")))
        nota[QStringLiteral("FORMA_EMISSAO")] = nota.value(QStringLiteral("FORMA_EMISSAO")).toInt();
    // The moment as the layout gives it (with its zone) is the row's date and time.
    if (nota.contains(QStringLiteral("DATA_CONTINGENCIA")) && nota.value(QStringLiteral("DATA_CONTINGENCIA")).typeId() == QMetaType::QString)
        nota[QStringLiteral("DATA_CONTINGENCIA")] =
            QDateTime::fromString(nota.value(QStringLiteral("DATA_CONTINGENCIA")).toString().left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QVariant id = colunas.value(QStringLiteral("ID_NOTA"));
    if (c.query(QStringLiteral("SELECT 1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}}).isEmpty()) {
        nota.insert(QStringLiteral("ID_NOTA_FISCAL"), id);
        nota.insert(QStringLiteral("CODIGO_EMPRESA"), colunas.value(QStringLiteral("CODIGO_EMPRESA"), 1));
        insere(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"), nota);
    } else if (!nota.isEmpty()) {
        QStringList sets;
        db::Params p{{QStringLiteral("I"), id}};
        for (auto it = nota.begin(); it != nota.end(); ++it) {
            sets << it.key() + QStringLiteral(" = :") + it.key();
            p.set(it.key(), it.value());
        }
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET %1 WHERE ID_NOTA_FISCAL = :I").arg(sets.join(QStringLiteral(", "))), p);
    }
    insere(c, QStringLiteral("KORVA_NFE.NFE2_VENDA"), venda);
}

// A domestic sale of the test plant (SP) to a contributor in its own town, layout 4.00, homologation: the
// invoice's view row as the ERP formats it.
inline Colunas cabecalhoBase()
{
    return {
        {"ID_NOTA", 101}, {"VISUALIZAR", 1}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", kChave}, {"SENHA_CHAVE_ACESSO", "00001234"},
        {"CUF", "35"}, {"NATUREZA_OPERACAO", "VENDA DE PRODUCAO DO ESTABELECIMENTO"}, {"FORMA_PAGAMENTO", "1"}, {"MODELO_DOCUMENTO", "55"},
        {"SERIE", "1"}, {"NUMERO_NOTA", "1234"}, {"DATA_EMISSAOH", "2026-12-14T09:30:15-03:00"},
        {"DATA_SAIDA_ENTRADAH", "2026-12-14T10:00:00-03:00"}, {"TIPO_DOCUMENTO", 1}, {"ORIGEM", "F"}, {"CMUN_FG", "3550308"},
        {"FORMA_EMISSAO", "1"}, {"DIGITO_CHAVE", "0"}, {"FINALIDADE_EMISSAO", 1}, {"CONSUMIDOR_FINAL", 0}, {"UTILIZA_INTERMEDIADOR", 0},
        {"VERSAO_PROCEDIMENTO", "KORVA 1.0"}, {"EMIT_DOCUMENTO", "12345678000195"}, {"EMIT_NOME", "FRIGORIFICO BOA CARNE LTDA"},
        {"EMIT_FANTASIA", "BOA CARNE"}, {"EMIT_LOGRADOURO", "RODOVIA SP 330"}, {"EMIT_NUMERO", "KM 120"}, {"EMIT_BAIRRO", "DISTRITO INDUSTRIAL"},
        {"EMIT_CMUN", "3550308"}, {"EMIT_XMUN", "SAO PAULO"}, {"EMIT_UF", "SP"}, {"EMIT_CEP", "01001000"}, {"EMIT_CPAIS", "1058"},
        {"EMIT_XPAIS", "BRASIL"}, {"EMIT_FONE", "1133334444"}, {"EMIT_IE", "111222333444"}, {"DEST_DOCUMENTO", "98765432000198"},
        {"DEST_NOME", "MERCADO CENTRAL LTDA"}, {"DEST_IND_IE", "1"}, {"DEST_LOGRADOURO", "AVENIDA PAULISTA"}, {"DEST_NUMERO", "1000"},
        {"DEST_BAIRRO", "BELA VISTA"}, {"DEST_CMUN", "3550308"}, {"DEST_XMUN", "SAO PAULO"}, {"DEST_UF", "SP"}, {"DEST_CEP", "01310100"},
        {"DEST_CPAIS", "1058"}, {"DEST_XPAIS", "BRASIL"}, {"DEST_FONE", "1144445555"}, {"DEST_IE", "222333444555"},
        {"DEST_CONSUMIDOR_FINAL", 0}, {"DEST_EMAIL", "  compras@cliente.com.br "}, {"VALOR_BASE_ICMS", "2550.00"}, {"VALOR_ICMS", "459.00"},
        {"VALOR_PRODUTOS", "2850.00"}, {"VALOR_PIS", "47.03"}, {"VALOR_COFINS", "216.60"}, {"VALOR_NOTA", "2850.00"},
        {"MODALIDADE_FRETE", "0"}, {"TRANSP_DOCUMENTO", "11222333000181"}, {"TRANSP_NOME", "TRANSPORTES RAPIDO LTDA"},
        {"TRANSP_IE", "123456789012"}, {"TRANSP_ENDERECO", "RUA DAS CARGAS 50"}, {"TRANSP_XMUN", "GUARULHOS"}, {"TRANSP_UF", "SP"},
        {"PLACA", "ABC1D23"}, {"PLACA_UF", "SP"}, {"QVOL", "10"}, {"ESPECIE", "CAIXA"}, {"MARCA", "BOA CARNE"}, {"PESO_LIQUIDO", "400.000"},
        {"PESO_BRUTO", "420.500"}, {"INF_CPL", "PEDIDO 4471.\r\n  PRODUTO RESFRIADO  "}, {"RESP_CNPJ", "12345678000195"},
        {"RESP_CONTATO", "SUPORTE FISCAL"}, {"RESP_EMAIL", "fiscal@boacarne.com.br"}, {"RESP_FONE", "1133334444"}, {"FORMA_PGTO_SEFAZ", "15"},
    };
}

inline Colunas itemContrafile()
{
    return {
        {"ID_ITEM_NOTA", 1001}, {"ID_NOTA", 101}, {"NUMERO_ITEM", 1}, {"CODIGO_PRODUTO", "1001"}, {"DESCRICAO", "CONTRAFILE BOVINO RESFRIADO"},
        {"NCM", "02013000"}, {"CFOP", "5101"}, {"UNIDADE", "KG"}, {"QUANTIDADE", "100.0000"}, {"VALOR_UNITARIO", "25.5000000000"},
        {"VALOR_TOTAL", "2550.00"}, {"ORIGEM_ITEM", "F"}, {"IND_TOT", "1"}, {"TAG_ICMS", "000"}, {"MOD_BC", "3"},
        {"VALOR_BASE_ICMS", "2550.00"}, {"ALIQ_ICMS", "18.0000"}, {"VALOR_ICMS", "459.00"}, {"CODIGO_ENQUADRAMENTO_IPI", "999"},
        {"CST_IPI", "53"}, {"CST_PIS", "01"}, {"BASE_PIS", "2550.00"}, {"ALIQ_PIS", "1.6500"}, {"VALOR_PIS", "42.08"}, {"CST_COFINS", "01"},
        {"BASE_COFINS", "2550.00"}, {"ALIQ_COFINS", "7.6000"}, {"VALOR_COFINS", "193.80"}, {"PEDIDO_CLIENTE", "PC-4471"},
    };
}

// The plant of the text: the company (SP, a legal person on the normal regime), its NF-e parameters (homologation,
// layout 4.00, the technician's hash of CSRT 1), the model 55, and the notes in force in homologation since 2022
// (the intermediary 2020.006 and the technician's hash 2020.005 1.20); the hash and the notes can be left out.
inline void empresaDeTeste(db::Connection &c, bool hashResponsavelTecnico = true, bool notasEmVigor = true)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA, REGIME_TRIBUTARIO) "
                             "VALUES (1, 'FRIGORIFICO BOA CARNE LTDA', '12345678000195', 'SP', 'J', 3)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE, VERSAO_XML, ENVIA_HASH_RESP_TECNICO, "
                             "ID_CSRT_RESP_TECNICO) VALUES (1, '2', '4.00', :H, 1)"),
              db::Params{{QStringLiteral("H"), hashResponsavelTecnico ? 1 : 0}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (55, '55')"));
    if (!notasEmVigor)
        return;
    for (const auto &[codigo, versao] : {std::pair{"2020.006", 1.00}, {"2020.006", 1.10}, {"2020.006", 1.20}, {"2020.005", 1.20}}) {
        db::Params p{{QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}};
        p.set(QStringLiteral("V"), versao, db::ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                 "DATA_VIGENCIA) VALUES (:C, 1, '55', :V, 'H', :D)"),
                  p);
    }
}

} // namespace korva::test
