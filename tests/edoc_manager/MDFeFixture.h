/*
 * Builds the rows an MDF-e text is made from. plantaMDFe comes first: it fixes the clock and
 * inserts the company, parameters, towns and documents the manifests rely on. mdfeUmaCidade and
 * mdfeVariasCidades then each insert one manifest with its child rows, both starting from the
 * columns of linhaMDFe, some of which the second replaces. Their ids do not overlap, so both can
 * stand in one database, but the second also switches on the hash in the shared parameters, which
 * then holds for manifest 501 too.
 */
#pragma once
// The manifests of the MDF-e tests: the test plant (SP) with its technical responsible, the towns, a CT-e and
// two NF-e it carries, and two manifests built on them: 501 from Campinas to one town (São Paulo) and 502 to
// two towns (Rio de Janeiro and São Paulo) with trailers, a toll voucher, a freight payment in instalments and
// the technician's hash. Both carry a CIOT and insurance. The server's clock is 14/12/2026 10:00.
#include "platform/db/Connection.h"
#include "tests/support/VisoesNFeDeTeste.h"

#include <QDate>
#include <QDateTime>

namespace korva::test::mdfe {

using korva::test::Colunas;
using korva::test::insere;

const QString kCsrt = QStringLiteral("CSRT-TESTE-123");
// The key splits into state 35, month 2612, the plant's CNPJ, model 58, series 001, number
// 000000501, emission type 1, code 00000501 and the last digit 9, which linhaMDFe stores as
// DIGITO_CHAVE.
const QString kChave501 = QStringLiteral("35261212345678000195580010000005011000005019");
const QString kChave502 = QStringLiteral("35261212345678000195580010000005021000005024");
const QString kChave503 = QStringLiteral("35261212345678000195580010000005031000005030");
const QString kChaveCTe = QStringLiteral("35261298765432000199570010000045671000045670");
// plantaMDFe inserts no CTE row for this key; document 12 of manifest 502 carries it itself.
const QString kChaveCTeDigitada = QStringLiteral("35261298765432000199570010000045681000045685");
const QString kChaveNFe = QStringLiteral("35261212345678000195550010000078901000078900");
// The digit after the number 000007891 is 5, the same as note 61's FORMA_EMISSAO; kChaveNFe has 1
// there.
const QString kChaveNFeFsda = QStringLiteral("35261212345678000195550010000078915000078919");
const QString kSegCodBarra = QStringLiteral("351234567800019500000000153020261214");

// The plant, its parameters (hash switched off; 502 switches it on), the towns and the documents carried.
inline void plantaMDFe(db::Connection &c)
{
    // Fixes the time two hours after the 08:00 emission of linhaMDFe, so that what is derived from
    // the server's clock does not change with the day of the run.
    c.session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, TIPO_PESSOA) "
                             "VALUES (1, 'FRIGORIFICO BOA CARNE LTDA', '12345678000195', 'SP', 'J')"));
    insere(c, QStringLiteral("KORVA_NFE.PARAMETROS"),
           {{"CODIGO_EMPRESA", 1}, {"IDENTIFICACAO_AMBIENTE_NFE", "2"}, {"ENVIA_HASH_RESP_TECNICO", 0}, {"ID_CSRT_RESP_TECNICO", 1},
            {"CNPJ_RESP_TECNICO", "11222333000181"}, {"NOME_RESP_TECNICO", "SUPORTE FISCAL"}, {"EMAIL_RESP_TECNICO", "fiscal@korva.com.br"},
            {"FONE_RESP_TECNICO", "1133334444"}});
    insere(c, QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"), {{"ID_CLASSIFICACAO_FISCAL", 7}, {"CODIGO_NCM", "0202.30.00"}});
    // The first element names std::tuple, from which the list's type is deduced; the second is
    // converted to it. Documents point at ids 10 and 11 as unloading towns. Campinas needs no row,
    // because the loading rows hold code and name themselves.
    for (const auto &[id, nome, uf, ibge] : {std::tuple{10, "SAO PAULO", "SP", 3550308}, {11, "RIO DE JANEIRO", "RJ", 3304557}})
        insere(c, QStringLiteral("KORVA_FIN.CIDADE"), {{"ID_CIDADE", id}, {"DESCRICAO", nome}, {"UF", uf}, {"CODIGO_MUNICIPIO_IBGE", ibge}});
    insere(c, QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 40}, {"CHAVE_ACESSO", kChaveCTe}});
    // Notes 60 and 61 are both authorised and differ in the emission form; only 61, form 5, has a
    // contingency key, kept in its own table beside the normal one.
    insere(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"), {{"ID_NOTA_FISCAL", 60}, {"CHAVE_ACESSO", kChaveNFe}, {"FORMA_EMISSAO", 1}, {"SITUACAO", "A"}});
    insere(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"), {{"ID_NOTA_FISCAL", 61}, {"CHAVE_ACESSO", kChaveNFeFsda}, {"FORMA_EMISSAO", 5}, {"SITUACAO", "A"}});
    insere(c, QStringLiteral("KORVA_NFE.CHAVE_ACESSO_CONTINGENCIA"), {{"ID_NOTA_FISCAL", 61}, {"CHAVE_ACESSO_CONTINGENCIA", kSegCodBarra}});
    insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"),
           {{"ID_ENTIDADE", 80}, {"NOME", "TRANSPORTES RAPIDO LTDA"}, {"CPF_CNPJ", "44555666000177"}, {"TIPO_ENTIDADE", "J"}});
}

// The manifest's row: the plant as its issuer, the own traction vehicle, closed for editing, in typing.
inline Colunas linhaMDFe(int id, int numero, const QString &chave)
{
    // Returned by value, so a caller may replace columns by name before inserting. Counts and
    // totals are literals, not worked out from the child rows: one more document means a new
    // TOTAL_QUANTIDADE as well. DIGITO_CHAVE is the key's last character as a number, 9 for 501
    // and 4 for 502; SEQUENCIAL_ROMANEIO is 900 plus the id, so 1401 for 501. The issuer's data
    // does not follow the EMPRESA row.
    return {
        {"ID_MDFE", id}, {"CODIGO_EMPRESA", 1}, {"NUMERO_MDFE", numero}, {"SERIE", "1"}, {"CHAVE_ACESSO", chave}, {"SITUACAO_MDFE", "D"},
        {"SITUACAO_FECHAMENTO", "F"}, {"MODELO_CODIGO_DOCUMENTO", "58"}, {"TIPO_AMBIENTE", 2}, {"TIPO_EMITENTE", 2}, {"TIPO_TRANSPORTADOR", "ETC"},
        {"DIGITO_CHAVE", chave.right(1).toInt()}, {"MODAL", 1}, {"DATA_HORA_EMISSAO", QDateTime(QDate(2026, 12, 14), QTime(8, 0))},
        {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"FORMA_EMISSAO", 1}, {"PROCESSO_EMISSAO", 0}, {"VERSAO_PROCESSO", "3.00"},
        {"UF_INICIO", "SP"}, {"UF_FIM", "SP"}, {"EMITENTE_CNPJ", "12345678000195"}, {"EMITENTE_IE", "110042490114"},
        {"EMITENTE_NOME", "FRIGORIFICO BOA CARNE LTDA"}, {"EMITENTE_FANTASIA", "BOA CARNE"}, {"EMITENTE_LOGRADOURO", "RODOVIA SP 330"},
        {"EMITENTE_NUMERO", "KM 120"}, {"EMITENTE_COMPLEMENTO", ""}, {"EMITENTE_BAIRRO", "DISTRITO INDUSTRIAL"},
        {"EMITENTE_MUNICIPIO_CODIGO", 3509502}, {"EMITENTE_MUNICIPIO", "CAMPINAS"}, {"EMITENTE_CEP", "13000-000"}, {"EMITENTE_UF", "SP"},
        {"EMITENTE_UF_CODIGO_IBGE", 35}, {"EMITENTE_FONE", "1932220000"}, {"EMITENTE_EMAIL", "fiscal@boacarne.com.br"},
        {"TOTAL_QUANTIDADE_CTE", 1}, {"TOTAL_QUANTIDADE_CT", 0}, {"TOTAL_QUANTIDADE_NFE", 1}, {"TOTAL_QUANTIDADE_NF", 0},
        {"TOTAL_VALOR_MERCADORIA_TRANSP", 15320.5}, {"CODIGO_UNIDADE_PESO", "01"}, {"TOTAL_PESO_BRUTO", 12500.0},
        {"INFORMACOES_COMPLEMENTARES", "CARGA REFRIGERADA"}, {"TIPO_CARGA", 5}, {"PRODUTO_PREDOMINANTE", "CARNE BOVINA CONGELADA"},
        {"ID_CLASSIFICACAO_FISCAL", 7}, {"CEP_CARREGAMENTO", "13000-000"}, {"CEP_DESCARREGAMENTO", "01001-000"}, {"RNTRC", "1234567"},
        {"VEICULO1_CODIGO", "T01"}, {"VEICULO1_PLACA", "ABC1D23"}, {"VEICULO1_TARA", 8500}, {"VEICULO1_CAPACIDADE_KG", 25000},
        {"VEICULO1_CAPACIDADE_M3", 90}, {"VEICULO1_OUTRO_PROPRIETARIO", 0}, {"VEICULO1_PROPRIETARIO_TIPO", "J"},
        {"VEICULO1_PROPRIETARIO_CPF_CNPJ", "99888777000166"}, {"VEICULO1_TIPO_RODADO", 3}, {"VEICULO1_TIPO_CARROCERIA", 2}, {"VEICULO1_UF", "SP"},
        {"SEQUENCIAL_ROMANEIO", 900 + id}, {"USUARIO_CRIACAO", "EXPEDICAO"},
    };
}

// 501: one loading town, one unloading town (São Paulo) with the linked CT-e and NF-e, a seal, a driver, a
// CIOT (so the contracting party typed is not written), insurance by the issuer (4) with one endorsement and
// one blank.
inline void mdfeUmaCidade(db::Connection &c)
{
    insere(c, QStringLiteral("KORVA_FIS.MDFE"), linhaMDFe(501, 501, kChave501));
    insere(c, QStringLiteral("KORVA_FIS.MDFE_LOCAL_CARREGAMENTO"),
           {{"ID_MDFE_LOCAL_CARREGAMENTO", 1}, {"ID_MDFE", 501}, {"CODIGO_MUNICIPIO", 3509502}, {"NOME_MUNICIPIO", "CAMPINAS"}});
    // MODELO_TIPO 3 goes with ID_NOTA_FISCAL and 1 with ID_CTE. Both documents unload in town 10,
    // and they match the counts of one NF-e and one CT-e in linhaMDFe.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 1}, {"ID_MDFE", 501}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 60},
                                                           {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
           {{"ID_MDFE_DOCUMENTO", 2}, {"ID_MDFE", 501}, {"MODELO_TIPO", 1}, {"ID_CTE", 40}, {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_LACRE"), {{"ID_MDFE_LACRE", 1}, {"ID_MDFE", 501}, {"NUMERO_LACRE", "L-0001"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_MOTORISTA"), {{"ID_MDFE_MOTORISTA", 1}, {"ID_MDFE", 501}, {"NOME", "JOSE DA SILVA"}, {"CPF", "12345678909"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_CIOT"),
           {{"ID_MDFE_CIOT", 1}, {"ID_MDFE", 501}, {"REGISTRO_CIOT", "3456789012"}, {"CNPJ_RESPONSAVEL_CIOT", "11222333000181"}});
    // Without this row the rule that a CIOT displaces the contracting party would not be
    // exercised.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_CONTRATANTE"), {{"ID_MDFE_CONTRATANTE", 1}, {"ID_MDFE", 501}, {"CNPJ", "33444555000143"}, {"NOME", "ATACADO CENTRAL"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO"),
           {{"ID_MDFE_SEGURO", 1}, {"ID_MDFE", 501}, {"RESPONSAVEL_SEGURO", 4}, {"CNPJ_RESPONSAVEL", "12345678000195"}, {"NOME_SEGURADORA", "SEGURADORA CARGA"},
            {"CNPJ_SEGURADORA", "55666777000188"}, {"NUMERO_APOLICE", "AP-2026-77"}});
    // Three blanks rather than an empty text, so only trimming shows that nothing is there. With
    // the lower id it comes before the real endorsement when read in id order.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO_AVERBACAO"), {{"ID_MDFE_SEGURO_AVERBACAO", 1}, {"ID_MDFE_SEGURO", 1}, {"NUMERO_AVERBACAO", "   "}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO_AVERBACAO"), {{"ID_MDFE_SEGURO_AVERBACAO", 2}, {"ID_MDFE_SEGURO", 1}, {"NUMERO_AVERBACAO", "AV-0001"}});
}

// The notes of the freight payment and the toll voucher in force in homologation for model 58 since 2025.
inline void notasMDFeEmVigor(db::Connection &c)
{
    // Starting on 01/01/2025, the notes are in force at the fixed clock of 14/12/2026.
    // mdfeVariasCidades already calls this function; a second call would try to insert the same
    // three rows again.
    for (const auto &[codigo, versao] : {std::pair{"2021.001", 1.01}, {"2021.002", 1.02}, {"2022.001", 1.00}}) {
        db::Params p{{QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("D"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))}};
        p.set(QStringLiteral("V"), versao, db::ParamType::Float);
        c.execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                 "DATA_VIGENCIA) VALUES (:C, 1, '58', :V, 'H', :D)"),
                  p);
    }
}

// 502: to Rio de Janeiro (the CT-e typed by key) and São Paulo (the NF-e in FS-DA with its contingency key, and
// the normal one), a route state, trailers 2 and 4 (4 of a third party), two drivers, a CIOT, a toll voucher,
// insurance by the contracting party (5) with one endorsement, a freight payment by PIX in two instalments
// (due dates entered out of order) with one component, the technician's hash and the notes in force.
inline void mdfeVariasCidades(db::Connection &c)
{
    // A copy of the common row: an assignment below replaces a column already there or adds a new
    // one. What is not assigned, such as the count of one CT-e, stays as in 501.
    Colunas linha = linhaMDFe(502, 502, kChave502);
    linha[QStringLiteral("UF_FIM")] = QStringLiteral("RJ");
    linha[QStringLiteral("TOTAL_QUANTIDADE_NFE")] = 2;
    // Not one of the layout's transporter types ETC, TAC and CTC, where 501 has a valid one.
    linha[QStringLiteral("TIPO_TRANSPORTADOR")] = QStringLiteral("XYZ");
    linha[QStringLiteral("INFORMACOES_FISCO")] = QStringLiteral("REGIME ESPECIAL 123");
    linha[QStringLiteral("CODIGO_EAN")] = QStringLiteral("7891234567895");
    // The number becomes part of the column name: 2 gives VEICULO2_CODIGO, VEICULO2_PLACA and so
    // on. Vehicle 1, the traction one, keeps its columns from linhaMDFe. As 3 is left out, the
    // trailers are not consecutive, and a reader that stopped at the first gap would lose vehicle
    // 4.
    for (const auto &[n, codigo, placa] : {std::tuple{2, "R02", "DEF4G56"}, {4, "R04", "HIJ7K89"}}) {
        const QString p = QStringLiteral("VEICULO%1_").arg(n);
        linha[p + QStringLiteral("CODIGO")] = QString::fromLatin1(codigo);
        linha[p + QStringLiteral("PLACA")] = QString::fromLatin1(placa);
        linha[p + QStringLiteral("TARA")] = 6000;
        linha[p + QStringLiteral("CAPACIDADE_KG")] = 30000;
        linha[p + QStringLiteral("CAPACIDADE_M3")] = 80;
        linha[p + QStringLiteral("TIPO_CARROCERIA")] = 2;
        linha[p + QStringLiteral("UF")] = QStringLiteral("SP");
    }
    // Vehicle 3 has a plate but no code: not a trailer of the text.
    linha[QStringLiteral("VEICULO3_PLACA")] = QStringLiteral("ZZZ9Z99");
    // Of the trailers only vehicle 4 gets owner columns, so owner data has to be looked at vehicle
    // by vehicle. This owner is an individual (F) with a CPF, where vehicle 1 has a company (J).
    linha[QStringLiteral("VEICULO4_OUTRO_PROPRIETARIO")] = 1;
    linha[QStringLiteral("VEICULO4_PROPRIETARIO_TIPO")] = QStringLiteral("F");
    linha[QStringLiteral("VEICULO4_PROPRIETARIO_CPF_CNPJ")] = QStringLiteral("98765432100");
    linha[QStringLiteral("VEICULO4_PROPRIETARIO_RNTRC")] = QStringLiteral("7654321");
    linha[QStringLiteral("VEICULO4_PROPRIETARIO_NOME")] = QStringLiteral("MARIA SOUZA");
    linha[QStringLiteral("VEICULO4_PROPRIETARIO_IE")] = QStringLiteral("ISENTO");
    linha[QStringLiteral("VEICULO4_PROPRIETARIO_UF")] = QStringLiteral("MG");
    insere(c, QStringLiteral("KORVA_FIS.MDFE"), linha);
    // An UPDATE that finds no row is not an error, so plantaMDFe must have inserted the parameters
    // before, or the hash is not switched on.
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1"));
    notasMDFeEmVigor(c);

    insere(c, QStringLiteral("KORVA_FIS.MDFE_LOCAL_CARREGAMENTO"),
           {{"ID_MDFE_LOCAL_CARREGAMENTO", 2}, {"ID_MDFE", 502}, {"CODIGO_MUNICIPIO", 3509502}, {"NOME_MUNICIPIO", "CAMPINAS"}});
    // The same town twice is one loading town.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_LOCAL_CARREGAMENTO"),
           {{"ID_MDFE_LOCAL_CARREGAMENTO", 3}, {"ID_MDFE", 502}, {"CODIGO_MUNICIPIO", 3509502}, {"NOME_MUNICIPIO", "CAMPINAS"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_UF_PERCURSO"), {{"ID_MDFE_UF_PERCURSO", 1}, {"ID_MDFE", 502}, {"UF", "MG"}});
    // By id the documents go to São Paulo, Rio de Janeiro and São Paulo again, so one town's rows
    // are not adjacent: to list each town once, documents 11 and 13 must be brought together.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 11}, {"ID_MDFE", 502}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 61},
                                                           {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
    // Has CHAVE_ACESSO in place of ID_CTE, so the key must be taken from this row; there is no id
    // to look up in CTE.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 12}, {"ID_MDFE", 502}, {"MODELO_TIPO", 1},
                                                           {"CHAVE_ACESSO", kChaveCTeDigitada}, {"MUNICIPIO_DESCARREGAMENTO_ID", 11}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 13}, {"ID_MDFE", 502}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 60},
                                                           {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_MOTORISTA"), {{"ID_MDFE_MOTORISTA", 3}, {"ID_MDFE", 502}, {"NOME", "JOSE DA SILVA"}, {"CPF", "12345678909"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_MOTORISTA"), {{"ID_MDFE_MOTORISTA", 4}, {"ID_MDFE", 502}, {"NOME", "JOAO PEREIRA"}, {"CPF", "11144477735"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_CIOT"),
           {{"ID_MDFE_CIOT", 2}, {"ID_MDFE", 502}, {"REGISTRO_CIOT", "123456789012"}, {"CNPJ_RESPONSAVEL_CIOT", "11222333000181"}});
    // A CIOT without its responsible's CNPJ is not written.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_CIOT"), {{"ID_MDFE_CIOT", 3}, {"ID_MDFE", 502}, {"REGISTRO_CIOT", "999999999999"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_VALE_PEDAGIO"),
           {{"ID_MDFE_VALE_PEDAGIO", 1}, {"ID_MDFE", 502}, {"CNPJ_FORNECEDOR", "22333444000155"}, {"CNPJ_PAGADOR", "12345678000195"},
            {"NUMERO_COMPRA", "778899"}, {"VALOR", 145.3}, {"TIPO", "1"}, {"COMBINACAO_VEICULAR", 4}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_VALE_PEDAGIO"),
           {{"ID_MDFE_VALE_PEDAGIO", 2}, {"ID_MDFE", 502}, {"CNPJ_FORNECEDOR", "22333444000155"}, {"CNPJ_PAGADOR", "12345678000195"},
            {"NUMERO_COMPRA", "778900"}, {"VALOR", 20}, {"TIPO", "4"}, {"COMBINACAO_VEICULAR", 11}});
    // The responsible's CNPJ is that of 501's contracting party, but 502 gets no MDFE_CONTRATANTE
    // row, so for this manifest it stands only here.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO"),
           {{"ID_MDFE_SEGURO", 2}, {"ID_MDFE", 502}, {"RESPONSAVEL_SEGURO", 5}, {"CNPJ_RESPONSAVEL", "33444555000143"}, {"NOME_SEGURADORA", "SEGURADORA CARGA"},
            {"CNPJ_SEGURADORA", "55666777000188"}, {"NUMERO_APOLICE", "AP-2026-78"}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_SEGURO_AVERBACAO"), {{"ID_MDFE_SEGURO_AVERBACAO", 3}, {"ID_MDFE_SEGURO", 2}, {"NUMERO_AVERBACAO", "AV-0002"}});
    // The amounts add up: the advance of 500 and the two instalments of 1350 make the contract's
    // 3200. Change one and the others must follow. Bank fields are filled beside the PIX key, so
    // their presence alone does not tell the form of payment.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_PAGAMENTO_FRETE"),
           {{"ID_MDFE_PAGAMENTO_FRETE", 1}, {"ID_MDFE", 502}, {"ID_ENTIDADE", 80}, {"VALOR_CONTRATO", 3200}, {"INDICADOR_ALTO_DESEMPENHO", 1},
            {"TIPO_PAGAMENTO", 1}, {"CHAVE_PIX", "financeiro@rapido.com.br"}, {"CODIGO_BANCO", 1}, {"CODIGO_AGENCIA", "1234"}, {"DIGITO_AGENCIA", "5"},
            {"VALOR_ADIANTAMENTO", 500}, {"INDICADOR_ANTECIPA_ADIANTAMENTO", 1}, {"TIPO_ANTECIPACAO", 2}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_COMPONENTES_PAG_FRETE"),
           {{"ID_MDFE_COMPONENTES_PAG_FRETE", 1}, {"ID_MDFE_PAGAMENTO_FRETE", 1}, {"TIPO_COMPONENTE", 1}, {"VALOR", 145.3}, {"DESCRICAO", "PEDAGIO"}});
    // A component whose type is unknown is not written.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_COMPONENTES_PAG_FRETE"),
           {{"ID_MDFE_COMPONENTES_PAG_FRETE", 2}, {"ID_MDFE_PAGAMENTO_FRETE", 1}, {"TIPO_COMPONENTE", 42}, {"VALOR", 9}, {"DESCRICAO", "BRINDE"}});
    // By id the later date comes first: row 1 is due on 15/01/2027 and row 2 on 30/12/2026.
    // Numbering by due date swaps the two, and as both are 1350, only the dates show the order.
    insere(c, QStringLiteral("KORVA_FIS.MDFE_PAGAMENTO_PRAZO"),
           {{"ID_MDFE_PAGAMENTO_PRAZO", 1}, {"ID_MDFE_PAGAMENTO_FRETE", 1}, {"DATA_VENCIMENTO", QDate(2027, 1, 15)}, {"VALOR", 1350}});
    insere(c, QStringLiteral("KORVA_FIS.MDFE_PAGAMENTO_PRAZO"),
           {{"ID_MDFE_PAGAMENTO_PRAZO", 2}, {"ID_MDFE_PAGAMENTO_FRETE", 1}, {"DATA_VENCIMENTO", QDate(2026, 12, 30)}, {"VALOR", 1350}});
}

} // namespace korva::test::mdfe
