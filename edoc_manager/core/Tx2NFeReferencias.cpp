// The documents an NF-e refers to, in its text.
#include "edoc_manager/core/Tx2NFeInterno.h"

#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <set>

namespace korva::edoc_manager::tx2nfe {

// The documents the invoice refers to, one part "Nref" each, source after source: the entry invoice a
// complementary entry complements, the indirect-export purchases an exit ships, the invoices a return,
// complement or adjustment refers to, the exit invoices related to the entry invoice, the exit invoice's own
// documents, tax coupons and electronic coupons, the producer invoices, and the indirect-export purchases of
// what a return gives back. An NF-e is referenced by its key (a CT-e's in refCTe); a document without one by
// its data: a model-1 invoice (refNF) or a producer invoice (refNFP). A company on layout version 2 writes the
// names of that layout.
void MontadorTx2NFe::escreverReferencias(QStringList &tx2)
{
    const Tabela dev(m_c.query(sql(Sql::Referencias), porNota(m_id)));
    const Tabela outras(m_c.query(sql(Sql::OutrasReferencias), porNota(m_id)));
    std::map<int, std::vector<int>> porFonte;
    for (int k = 0; k < outras.linhas(); ++k)
        porFonte[Linha{&outras, k}.i("FONTE")].push_back(k);
    auto fonte = [&](int f) -> const std::vector<int> & {
        static const std::vector<int> nenhuma;
        const auto it = porFonte.find(f);
        return it == porFonte.end() ? nenhuma : it->second;
    };
    const int fin = m_n.finalidade();
    const bool v2 = m_n.versao2;
    std::set<QString> escritas;
    auto nref = [&](LinhaConsulta campos, const QString &chave) {
        if (m_ctx.opcoes.referenciasSemRepeticao && !chave.isEmpty() && !escritas.insert(chave).second)
            return;
        campos.append({QStringLiteral("ID_NOTA"), m_id});
        parte(tx2, "Nref", campos);
    };
    auto nome = [](const char *n) { return QString::fromLatin1(n); };
    auto porChave = [&](const QString &chave) { nref({{nome(v2 ? "refNFe_B13" : "refNFe_BA02"), chave}}, chave); };
    // A model-1 invoice: state, year and month, the document, model "01", series and number.
    auto modelo1 = [&](const Linha &r, const char *numero) {
        nref({{nome(v2 ? "cUF_B15" : "cUF_BA04"), r.ou("CUF")},
              {nome(v2 ? "AAMM_B16" : "AAMM_BA05"), r.ou("AAMM")},
              {nome(v2 ? "CNPJ_B17" : "CNPJ_BA06"), texto(fiscal::documentoSemMascara(r.t("DOCUMENTO")))},
              {nome(v2 ? "mod_B18" : "mod_BA07"), texto(QStringLiteral("01"))},
              {nome(v2 ? "serie_B19" : "serie_BA08"), texto(serieReferencia(r.t("SERIE")))},
              {nome(v2 ? "nNF_B20" : "nNF_BA09"), r.ou(numero)}},
             QString());
    };
    // A producer invoice: state, year and month, the CNPJ or CPF, the registration ("ISENTO" without one),
    // the model, series and number.
    auto produtor = [&](const Linha &r, bool cnpj, const QString &modelo, const char *numero) {
        const QString doc = fiscal::documentoSemMascara(r.t("DOCUMENTO")), ie = globals::SomenteNumeros(r.t("IE"));
        nref({{nome(v2 ? "cUF_B20b" : "cUF_BA11"), r.ou("CUF")},
              {nome(v2 ? "AAMM_B20c" : "AAMM_BA12"), r.ou("AAMM")},
              {nome(v2 ? "CNPJ_B20d" : "CNPJ_BA13"), cnpj ? texto(doc) : nulo()},
              {nome(v2 ? "CPF_B20e" : "CPF_BA14"), cnpj ? nulo() : texto(doc)},
              {nome(v2 ? "IE_B20f" : "IE_BA15"), texto(ie.isEmpty() ? QStringLiteral("ISENTO") : ie)},
              {nome(v2 ? "mod_B20f" : "mod_BA16"), texto(modelo)},
              {nome(v2 ? "serie_B20g" : "serie_BA17"), texto(serieReferencia(r.t("SERIE")))},
              {nome("nNF_BA18"), r.ou(numero)}},
             QString());
    };

    // The entry invoice a complementary entry complements.
    if (m_n.tipo() == 0)
        for (int k : fonte(1)) {
            const Linha r{&outras, k};
            const QString recebida = r.t("CHAVE_RECEBIDA");
            const bool autorizada = r.t("SITUACAO") == QLatin1String("A");
            if (!m_n.v400 || (fin == 2 && recebida.isEmpty() && em(r.t("MODELO"), {"01", "1A", "1"}))) {
                if (autorizada && !r.vazio("CHAVE_ACESSO"))
                    porChave(r.t("CHAVE_ACESSO"));
                else if (!autorizada && fiscal::documentoSemMascara(r.t("DOCUMENTO")).size() >= 14)
                    modelo1(r, "NUMERO");
            } else if (fin == 3 && recebida.isEmpty()) {
                produtor(r, fiscal::documentoSemMascara(r.t("DOCUMENTO")).size() > 11, QStringLiteral("04"), "NUMERO");
            } else if (!recebida.isEmpty()) {
                porChave(recebida);
            }
        }

    // The indirect-export purchases a normal exit ships: closed entry invoices or authorised NF-e, each once.
    if (m_n.tipo() == 1 && fin == 1) {
        std::set<QString> desta;
        for (int k : fonte(2)) {
            const Linha r{&outras, k};
            if (r.t("SITUACAO_ENTRADA") != QLatin1String("F") && r.t("SITUACAO") != QLatin1String("A"))
                continue;
            if (r.vazio("CHAVE_ACESSO"))
                modelo1(r, "NUMERO");
            else if (desta.insert(r.t("CHAVE_ACESSO")).second)
                porChave(r.t("CHAVE_ACESSO"));
        }
    }

    // The invoices a return, complement or adjustment refers to. A return: an NF-e or CT-e by its key when it
    // is authorised or an own-issue entry; a document without key as a producer invoice when it is an own-issue
    // entry not authorised, else as a model-1 invoice. A complement or adjustment: the documents with a key.
    std::set<QString> devolvidas;
    for (int k = 0; k < dev.linhas(); ++k) {
        const Linha r{&dev, k};
        devolvidas.insert(r.t("CHAVE_ACESSO"));
        if (!(fin == 2 || fin == 3 || fin == 4))
            continue;
        const QString chave = r.t("CHAVE_ACESSO"), modelo = r.t("MODELO");
        if (em(modelo, {"2D", "2B", "59", "65"}))
            continue;
        const bool autorizada = r.t("SITUACAO") == QLatin1String("A");
        const bool entradaPropria = em(r.t("ORIGEM"), {"FE", "ES"}) && r.i("EMITENTE") == 1;
        if (fin == 4 && !em(modelo, {"55", "57"})) {
            if (entradaPropria && !autorizada)
                produtor(r, r.t("TIPO_PESSOA") == QLatin1String("J"),
                         r.t("ESPECIE") == QLatin1String("NFP") ? QStringLiteral("04") : QStringLiteral("01"), "NUMERO_DOCUMENTO");
            else
                modelo1(r, "NUMERO_DOCUMENTO");
            continue;
        }
        if (chave.isEmpty() || (fin == 4 && !autorizada && !entradaPropria))
            continue;
        if (modelo == QLatin1String("57"))
            nref({{nome("refCTe_BA19"), chave}}, chave);
        else
            porChave(chave);
    }

    // The exit invoices related to this NF-e's entry invoice (authorised or pending NF-e), unless referenced above.
    for (int k : fonte(4)) {
        const Linha r{&outras, k};
        const QString chave = r.t("CHAVE_ACESSO");
        if (r.t("MODELO") == QLatin1String("55") && !em(r.t("SITUACAO"), {"C", "R"}) && !chave.isEmpty() && !devolvidas.count(chave))
            porChave(chave);
    }

    // The exit invoice's documents and its batch-export invoices, each once.
    {
        std::set<QString> desta;
        for (int k : fonte(5)) {
            const QString chave = Linha{&outras, k}.t("CHAVE_ACESSO");
            if (!chave.isEmpty() && desta.insert(chave).second)
                porChave(chave);
        }
    }

    // Tax coupons of a fiscal printer: the model, the printer's number (the series, three digits) and the coupon's number.
    for (int k = 0; k < dev.linhas(); ++k) {
        const Linha r{&dev, k};
        if (em(r.t("MODELO"), {"2D", "2B"}))
            nref({{nome("mod_BA21"), r.t("MODELO")},
                  {nome("nECF_BA22"), r.t("SERIE").rightJustified(3, QLatin1Char('0'))},
                  {nome("nCOO_BA23"), r.t("NUMERO_DOCUMENTO")}},
                 QString());
    }
    // Electronic coupons (SAT, NFC-e): their keys.
    for (int k = 0; k < dev.linhas(); ++k) {
        const Linha r{&dev, k};
        if (em(r.t("MODELO"), {"59", "65"}) && !r.vazio("CHAVE_ACESSO"))
            nref({{nome("refNFe_BA02"), r.t("CHAVE_ACESSO")}}, r.t("CHAVE_ACESSO"));
    }

    // The producer invoices: by key when they have one, else by their data (a 14-digit document is a CNPJ;
    // model 6 is written 04).
    for (int k : fonte(8)) {
        const Linha r{&outras, k};
        if (!r.vazio("CHAVE_ACESSO")) {
            porChave(r.t("CHAVE_ACESSO"));
            continue;
        }
        const QString m = r.t("MODELO");
        produtor(r, fiscal::documentoSemMascara(r.t("DOCUMENTO")).size() == 14,
                 m == QLatin1String("6") ? QStringLiteral("04") : m.rightJustified(2, QLatin1Char('0')), "NUMERO");
    }

    // The indirect-export purchases of the orders a return gives back.
    for (int k : fonte(9)) {
        const QString chave = Linha{&outras, k}.t("CHAVE_ACESSO");
        if (!chave.isEmpty())
            porChave(chave);
    }
}

} // namespace korva::edoc_manager::tx2nfe
