// The mapping memory of an import: what the clerk mapped is remembered per supplier and category (the
// supplier's code of each material, the unit factors, the natures and tax situations), read once and
// written in batches.

#include "xml_import/core/MapeamentoImportacao.h"

#include "entry_invoice/core/ComandosNota.h"
#include "globals/U_Strings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Lote.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace korva::xml_import {

using internal::conexao;

// --- The memory ---------------------------------------------------------------------------------------------------

namespace {

// Sets the PARA code of (category, DE) or inserts the pair.
void lembra(entry_invoice::ComandosNota &c, const QString &tabela, const QString &id, const QString &sequencia, const QString &colunaDe, const QString &colunaPara,
            double categoria, const QString &de, const QString &para)
{
    const db::Params p{{QStringLiteral("C"), categoria}, {QStringLiteral("DE"), de}, {QStringLiteral("PARA"), para}};
    const int n = c.executa(QStringLiteral("UPDATE %1 SET %3 = :PARA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND %2 = :DE").arg(tabela, colunaDe, colunaPara), p);
    if (n == 0)
        c.executa(QStringLiteral("INSERT INTO %1 (%2, SEQUENCIAL_CATEGORIA_ENTRADA, %3, %4) VALUES (%5.NEXTVAL, :C, :DE, :PARA)")
                      .arg(tabela, id, colunaDe, colunaPara, sequencia),
                  p);
}

QString zeros(const QString &codigo)
{
    return codigo.rightJustified(3, QLatin1Char('0'));
}

} // namespace

namespace {

// What the grid's rows remember in one DE-PARA table: each DE once, with the PARA of the last row that has
// it, in the order the DEs first came; written as the rows one by one would leave the table.
struct MemoriaDePara
{
    QString tabela, id, sequencia, colunaDe, colunaPara;
    QStringList ordem;
    QHash<QString, QString> para;

    void lembra(const QString &de, const QString &valor)
    {
        if (!para.contains(de))
            ordem << de;
        para.insert(de, valor);
    }
    void grava(entry_invoice::ComandosNota &c, double categoria) const
    {
        for (const QString &de : ordem)
            xml_import::lembra(c, tabela, id, sequencia, colunaDe, colunaPara, categoria, de, para.value(de));
    }
};

// A supplier-code memory row of a material as the save's look-up orders them.
struct MemoriaFornecedor
{
    std::vector<QString> codigos; // COALESCE(CODIGO_MATERIAL_FORNECEDOR, ''), first row first
};

// A unit conversion of a material: COALESCE(MAX(UNIDADE_DEFAULT), 0) and COUNT(*) of its rows.
struct ConversaoLembrada
{
    QVariant padrao;
    int linhas = 0;
};

} // namespace

void gravaMemoriaMapeamento(ImportacaoXml &m, double categoria, entry_invoice::ComandosNota &c)
{
    auto &t = m.RxMemoryData;
    if (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert)
        t.Post();
    // What the rows look up is read once for all of them and kept up to date with what they write.
    QVariantList materiais;
    {
        QSet<QString> vistos;
        const dataset::Field &produtoPara = t.FieldByName(QStringLiteral("ProdutoPara"));
        for (int row = 0; row < t.RecordCount(); ++row)
            if (const QString mat = t.valueAt(row, produtoPara).toString(); !mat.isEmpty() && !vistos.contains(mat)) {
                vistos.insert(mat);
                materiais << mat;
            }
    }
    db::Connection &conn = c.conexao();
    QSet<QString> existentes; // materials of KORVA_MAT.MATERIAL: only their memory rows are found again
    std::map<QString, MemoriaFornecedor> memorias;
    std::map<std::pair<QString, QString>, ConversaoLembrada> conversoes;
    if (!materiais.isEmpty()) {
        db::consultaEmLista(conn, QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (:MATERIAIS)"), QStringLiteral("MATERIAIS"),
                            materiais, db::ParamType::Unknown, {}, [&](const QVector<QVariant> &r) { existentes.insert(r.value(0).toString()); });
        if (m.codFornec > 0)
            db::consultaEmLista(conn,
                                QStringLiteral("SELECT MF.CODIGO_MATERIAL, COALESCE(MF.CODIGO_MATERIAL_FORNECEDOR, '') FROM KORVA_MAT.MATERIAL_FORNECEDOR MF "
                                               "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL "
                                               " WHERE MF.CODIGO_FORNECEDOR = :F AND MF.CODIGO_MATERIAL IN (:MATERIAIS) "
                                               " ORDER BY MF.CODIGO_MATERIAL, COALESCE(MF.SEQUENCIAL_MATERIAL_FORNECEDOR, 0), MF.CODIGO_MATERIAL_FORNECEDOR"),
                                QStringLiteral("MATERIAIS"), materiais, db::ParamType::Unknown, db::Params{{QStringLiteral("F"), m.codFornec}},
                                [&](const QVector<QVariant> &r) { memorias[r.value(0).toString()].codigos.push_back(r.value(1).toString()); });
        db::consultaEmLista(conn,
                            QStringLiteral("SELECT CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, UNIDADE_DEFAULT FROM KORVA_MAT.CONVERSAO_UNIDADE "
                                           "WHERE CODIGO_MATERIAL IN (:MATERIAIS)"),
                            QStringLiteral("MATERIAIS"), materiais, db::ParamType::Unknown, {}, [&](const QVector<QVariant> &r) {
                                ConversaoLembrada &cv = conversoes[{r.value(0).toString(), r.value(1).toString()}];
                                ++cv.linhas;
                                if (!r.value(2).isNull() && (cv.padrao.isNull() || r.value(2).toDouble() > cv.padrao.toDouble()))
                                    cv.padrao = r.value(2);
                            });
    }
    std::vector<db::Params> novasMemorias, novasConversoes, fatores;
    std::map<QString, std::size_t> pendentes; // material → its memory row among novasMemorias
    MemoriaDePara naturezas{QStringLiteral("KORVA_MAT.DEPARA_NATUREZA_OPERACAO"), QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO"),
                            QStringLiteral("KORVA_MAT.SQ_DEPARA_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_NATUREZA_OPERACAO_DE"),
                            QStringLiteral("CODIGO_NATUREZA_OPERACAO_PARA"), {}, {}};
    MemoriaDePara situacoes{QStringLiteral("KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA"), QStringLiteral("ID_DEPARA_ST"), QStringLiteral("KORVA_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA"),
                            QStringLiteral("CODIGO_ST_DE"), QStringLiteral("CODIGO_ST_PARA"), {}, {}};
    MemoriaDePara ipis{QStringLiteral("KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("ID_DEPARA_ST_IPI"), QStringLiteral("KORVA_MAT.SQ_DEPARA_ST_IPI"),
                       QStringLiteral("CODIGO_SITUACAO_IPI_DE"), QStringLiteral("CODIGO_SITUACAO_IPI_PARA"), {}, {}};
    MemoriaDePara pisCofins{QStringLiteral("KORVA_MAT.DEPARA_ST_PIS_COFINS"), QStringLiteral("ID_DEPARA_ST_PIS_COFINS"), QStringLiteral("KORVA_MAT.SQ_DEPARA_ST_PIS_COFINS"),
                            QStringLiteral("CODIGO_ST_PIS_COFINS_DE"), QStringLiteral("CODIGO_ST_PIS_COFINS_PARA"), {}, {}};
    internal::CamposPorNome campos(t);
    for (int row = 0; row < t.RecordCount(); ++row) {
        auto v = [&](const char *campo) { return t.valueAt(row, campos(campo)); };
        auto s = [&](const char *campo) { return v(campo).toString(); };
        const QString material = s("ProdutoPara");
        const QString produtoDe = s("ProdutoDe");
        // The supplier's code of the material, as the document writes it (the next build looks it up so): one
        // memory row per supplier and material, its code brought up to date; a code without a digit is no code.
        if (!material.isEmpty() && !globals::SomenteNumeros(produtoDe).isEmpty() && m.codFornec > 0) {
            const db::Params p{{QStringLiteral("F"), m.codFornec}, {QStringLiteral("M"), material}, {QStringLiteral("DE"), produtoDe},
                               {QStringLiteral("D"), s("DescricaoProdutoPara")}};
            MemoriaFornecedor &memoria = memorias[material];
            if (memoria.codigos.empty()) {
                pendentes[material] = novasMemorias.size();
                novasMemorias.push_back(p);
                if (existentes.contains(material))
                    memoria.codigos.push_back(produtoDe);
            } else if (const QString antigo = memoria.codigos.front(); antigo != produtoDe && pendentes.count(material)) {
                // Its row is not written yet: it is written with the code of the last row mapped to the material.
                novasMemorias[pendentes[material]].set(QStringLiteral("DE"), produtoDe);
                memoria.codigos.front() = produtoDe;
            } else if (antigo != produtoDe) {
                c.executa(QStringLiteral("UPDATE KORVA_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL_FORNECEDOR = :DE "
                                         " WHERE CODIGO_FORNECEDOR = :F AND CODIGO_MATERIAL = :M AND COALESCE(CODIGO_MATERIAL_FORNECEDOR, '') = :ANTIGO "
                                         "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.MATERIAL_FORNECEDOR X "
                                         "   WHERE X.CODIGO_FORNECEDOR = :F AND X.CODIGO_MATERIAL = :M AND X.CODIGO_MATERIAL_FORNECEDOR = :DE)"),
                          db::Params(p).set(QStringLiteral("ANTIGO"), antigo));
                if (std::find(memoria.codigos.begin(), memoria.codigos.end(), produtoDe) == memoria.codigos.end())
                    std::replace(memoria.codigos.begin(), memoria.codigos.end(), antigo, produtoDe);
            }
        }
        // The supplier unit's factor; the material's default unit keeps its own.
        const QString unidade = s("UnidadeMedida").toUpper();
        if (!material.isEmpty() && !unidade.isEmpty() && !v("FatorConversao").isNull()) {
            const db::Params p{{QStringLiteral("CODIGO_MATERIAL"), material}, {QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), unidade},
                               {QStringLiteral("FATOR_CONVERSAO"), v("FatorConversao")}};
            ConversaoLembrada &cv = conversoes[{material, unidade}];
            if (cv.linhas == 0) {
                novasConversoes.push_back(p);
                cv.linhas = 1;
                cv.padrao = 0;
            } else if (cv.padrao.toInt() != 1) {
                fatores.push_back(p);
            }
        }
        if (AgrupamentoMarcado(v("AgruparMaterial")))
            continue;
        naturezas.lembra(s("CfopDe"), s("CfopPara"));
        situacoes.lembra(s("IcmsDe").isEmpty() ? QStringLiteral("000") : s("IcmsDe"), s("IcmsPara"));
        // The IPI situations with three digits; an item without IPI is remembered under "049".
        ipis.lembra(s("IpiDe").isEmpty() ? QStringLiteral("049") : zeros(s("IpiDe")), s("IpiPara").isEmpty() ? QString() : zeros(s("IpiPara")));
        if (!s("CofinsDe").isEmpty())
            pisCofins.lembra(s("CofinsDe"), s("CofinsPara"));
    }
    c.executaLote(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, DESCRICAO, "
                                 "CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR) VALUES (KORVA_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL, :F, :M, :D, "
                                 "(SELECT U.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL U WHERE U.CODIGO_MATERIAL = :M), :DE)"),
                  novasMemorias);
    c.executaLote(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) "
                                 "VALUES (:CODIGO_MATERIAL, :UNIDADE_MEDIDA_CONVERSAO, :FATOR_CONVERSAO, 0)"),
                  novasConversoes);
    c.atualizaEmLote(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"), {QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("UNIDADE_MEDIDA_CONVERSAO")},
                     {QStringLiteral("FATOR_CONVERSAO")}, fatores);
    for (const MemoriaDePara *memoria : {&naturezas, &situacoes, &ipis, &pisCofins})
        memoria->grava(c, categoria);
}

void gravaMemoriaMapeamento(ImportacaoXml &m, double categoria)
{
    db::Connection &c = conexao();
    db::Transaction tx(c);
    entry_invoice::ComandosNota comandos(c);
    gravaMemoriaMapeamento(m, categoria, comandos);
    tx.commit();
}

} // namespace korva::xml_import
