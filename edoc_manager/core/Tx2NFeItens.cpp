// The item blocks of the NF-e text with their import, presumed-credit, export and fuel-origin parts.
#include "edoc_manager/core/Tx2NFeInterno.h"

#include "platform/db/Connection.h"

#include <iterator>
#include <optional>

namespace korva::edoc_manager::tx2nfe {

// Builds the item blocks of one invoice as lines of text. One flag statement tells which side
// tables have rows; those needed are loaded whole and grouped by item key, and the items are then
// streamed row by row, each picking its side rows from memory. m_n must already hold the header
// row and layout flags, since they decide which queries run and which fields are written. The run
// also sets existeCST900 and existeMonofasica in m_n, which are complete only once escreverItens
// returns.
Tabela MontadorTx2NFe::porItens(const QString &sql)
{
    return Tabela(m_c.query(sql, porNota(m_id)));
}

QStringList MontadorTx2NFe::escreverItens()
{
    const std::span<const CampoItem> kItem = camposItem();
    // Every part query once for the invoice, its rows by item; only the parts its items have (told in one
    // statement: most invoices have none, and each part's own read goes over the invoice's items again) and
    // only those the text writes: the additions within a declaration, the indirect export's entries for such
    // an export, the fuel's origin on layout 4.00.
    const Tabela partes = porItens(sql(Sql::PartesDosItens));
    const auto tem = [&](const char *parte) { return partes.linhas() > 0 && partes.valor(0, parte).toLongLong() > 0; };
    // A part not read becomes a table without rows. Grouping it looks up no column, so the absent
    // ID_ITEM_NOTA raises no error and the loops below find nothing for any item.
    const auto seTem = [&](bool ler, Sql s) { return ler ? porItens(sql(s)) : Tabela(db::ResultSet()); };
    const Tabela di = seTem(tem("DI"), Sql::Di);
    const Tabela adi = seTem(di.linhas() > 0, Sql::Adi);
    const Tabela cred = seTem(tem("CREDITO"), Sql::Credito);
    const Tabela exp = seTem(tem("EXPORTACAO"), Sql::ExportacaoItem);
    // The flag statement has no column for this part, so the header alone decides whether its
    // query runs.
    const bool exportacaoIndireta = m_n.tipo() == 1 && m_n.h.t("ORIGEM") == QLatin1String("A") &&
                                    m_n.h.t("SUB_OPERACAO_CATEGORIA") == QLatin1String("EXP") && !m_n.versao2;
    const Tabela ind = seTem(exportacaoIndireta, Sql::ExportacaoIndireta);
    const Tabela comb = seTem(m_n.v400 && tem("COMBUSTIVEL"), Sql::Combustivel);
    const PorItem diItem = agruparPorItem(di), adiItem = agruparPorItem(adi), credItem = agruparPorItem(cred), expItem = agruparPorItem(exp),
                  indItem = agruparPorItem(ind), combItem = agruparPorItem(comb);

    // Only the fields of the layout are evaluated, each written as its name in the writer's case, "=" and its
    // value (escreverCamposTx2's lines, the name's part made once).
    const Leiaute l = m_n.v400 ? L400 : L310;
    // Parallel to prefixos: index f means the same field in both, so they must be filled together.
    // The order of camposItem() is the order of the text.
    std::vector<const CampoItem *> doLeiaute;
    QStringList prefixos;
    for (const CampoItem &f : kItem)
        if (f.leiautes & l) {
            doLeiaute.push_back(&f);
            prefixos << QString::fromLatin1(f.nome).toUpper() + QLatin1Char('=');
        }

    QStringList tx2;
    // Empty until the reader hands over the columns. One table then serves every row, so a column
    // looked up for the first item is not searched for again by name.
    std::optional<Tabela> itens;
    int posicao = 0;
    const auto escrever = [&](const db::ResultSet::Row &linha) {
        // Must come before Item is built, whose constructor already reads TAG_ICMS. The table
        // keeps just a pointer to the row, so nothing read through it may be used after this call
        // ends.
        itens->naLinha(linha);
        const Item item(&m_n, Linha{&*itens, 0}, ++posicao);
        // Accumulates over the items: one match is enough and later items don't clear it. The
        // whole code is compared, so "900" counts but "090" (CST 90 with origin 0) does not.
        m_n.existeCST900 |= item.codigo() == QLatin1String("900");
        m_n.existeMonofasica |= item.codigoEm({"002", "015", "053"});
        // Same conversion as in agruparPorItem, so the keys match whatever numeric type each query
        // gives the column.
        const qlonglong chave = item.r.v("ID_ITEM_NOTA").toLongLong();
        tx2 << Tx2::IncluirItem;
        for (std::size_t f = 0; f < doLeiaute.size(); ++f) {
            const QVariant valor = doLeiaute[f]->valor(item);
            if (valor.isValid() && !valor.isNull()) // most fields of an item are absent: told apart without a call
                tx2.append(juntar(prefixos.at(qsizetype(f)), TextoValorTx2(valor)));
        }

        // the import declaration and its additions
        for (int d : linhasDoItem(diItem, chave)) {
            const Linha r{&di, d};
            // Opened and closed by hand rather than through parte, because the ADI groups must
            // stand inside it.
            tx2 << Tx2::IncluirParte(QStringLiteral("DI"));
            escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nDI_I19"), r.ou("NUMERO_DI")},
                                                 {QStringLiteral("dDI_I20"), dataIso(r.v("DATA_DI"))},
                                                 {QStringLiteral("xLocDesemb_I21"), r.ou("LOCAL_DESEMBARACO")},
                                                 {QStringLiteral("UFDesemb_I22"), r.ou("UF_DESEMBARACO")},
                                                 {QStringLiteral("ufTerceiro_I23e"), r.ou("UF_TERCEIRO")},
                                                 {QStringLiteral("dDesemb_I23"), dataIso(r.v("DATA_DESEMBARACO"))},
                                                 {QStringLiteral("tpViaTransp_I23a"), r.ou("VIA_TRANSPORTE")},
                                                 {QStringLiteral("vAFRMM_I23b"), r.ou("VALOR_AFRMM")},
                                                 {QStringLiteral("tpIntermedio_I23c"), r.ou("TIPO_INTERMEDIO")},
                                                 {QStringLiteral("cnpj_I23d"), r.ou("CNPJ_ADQUIRENTE")},
                                                 {QStringLiteral("CPF_I23d1"), m_ctx.opcoes.cpfAdquirenteDi ? r.ou("CPF_ADQUIRENTE") : QVariant()},
                                                 {QStringLiteral("cExportador_I24"), r.ou("CODIGO_EXPORTADOR")},
                                                 {QStringLiteral("ID_ITEM_NOTA"), chave}});
            // Counts the additions written for this item, not their own numbers: additions
            // numbered 1, 1 and 2 get the sequence 1, 2, 3.
            int seq = 0;
            for (int a : linhasDoItem(adiItem, chave)) {
                const Linha ra{&adi, a};
                // A zero discount is turned into null, as an empty one already is; "0.00" would
                // otherwise be passed on as a value.
                const QVariant desconto = ra.n("VALOR_DESCONTO") != 0 ? ra.ou("VALOR_DESCONTO") : QVariant();
                parte(tx2, "ADI",
                      {{QStringLiteral("nAdicao_I26"), ra.ou("NUMERO_ADICAO")},
                       {QStringLiteral("nSeqAdic_I27"), QString::number(++seq)},
                       {QStringLiteral("cFabricante_I28"), ra.ou("CODIGO_FABRICANTE")},
                       {QStringLiteral("vDescDI_I29"), desconto},
                       {QStringLiteral("nDraw_I29a"), ra.ou("NUMERO_DRAWBACK")},
                       {QStringLiteral("ID_ITEM_NOTA"), chave}});
            }
            tx2 << Tx2::SalvarParte(QStringLiteral("DI"));
            break; // one declaration per item
        }
        // the presumed credit
        for (int p : linhasDoItem(credItem, chave)) {
            const Linha r{&cred, p};
            // With the option on, a first row that fails the test ends the loop, so the item gets
            // no credit group and further rows are not tried.
            if (m_ctx.opcoes.creditoPresumidoSoEmVigor && !(r.n("VALOR") > 0 && m_n.v400 && m_n.nt2019001v162))
                break;
            parte(tx2, "I05G",
                  {{QStringLiteral("cCredPresumido_I05h"), r.ou("CODIGO")},
                   {QStringLiteral("pCredPresumido_I05i"), r.ou("PERCENTUAL")},
                   {QStringLiteral("vCredPresumido_I05j"), r.ou("VALOR")},
                   {QStringLiteral("ID_ITEM_NOTA"), chave}});
            break;
        }
        // the item's own export fields
        for (int e : linhasDoItem(expItem, chave)) {
            const Linha r{&exp, e};
            // Written without an opening or closing line, so these fields belong to the item block
            // itself.
            escreverCamposTx2(tx2, LinhaConsulta{{QStringLiteral("nDraw_I51"), r.ou("NUMERO_DRAWBACK")},
                                                 {QStringLiteral("nRE_I53"), r.ou("NUMERO_RE")},
                                                 {QStringLiteral("chNFe_I54"), r.ou("CHAVE_NFE")},
                                                 {QStringLiteral("qExport_I55"), r.ou("QUANTIDADE_EXPORTADA")},
                                                 {QStringLiteral("ID_ITEM_NOTA"), chave}});
            break;
        }
        // the export detail
        const QString drawback = item.r.t("NUMERO_DRAWNBACK");
        bool detalhe = false;
        if (exportacaoIndireta) {
            // Each entry invoice gets a detExport of its own, with the item's drawback number
            // repeated in it: three rows give three groups.
            for (int e : linhasDoItem(indItem, chave)) {
                const Linha r{&ind, e};
                tx2 << Tx2::IncluirParte(QStringLiteral("detExport"));
                if (!drawback.isEmpty())
                    tx2 << QStringLiteral("nDraw_I51=") + drawback;
                // Emptiness is tested before cutting or formatting, since an empty quantity would
                // otherwise be written as "0.0000". A quantity of 2.5 becomes "2.5000".
                parte(tx2, "ExportInd",
                      {{QStringLiteral("nRE_I53"), r.vazio("NUMERO_RE") ? QVariant() : QVariant(r.t("NUMERO_RE").left(12))},
                       {QStringLiteral("chNFe_I54"), r.ou("CHAVE_NFE")},
                       {QStringLiteral("qExport_I55"), r.vazio("QUANTIDADE_EXPORTADA") ? QVariant() : QVariant(decimais(r.n("QUANTIDADE_EXPORTADA"), 4))},
                       {QStringLiteral("ID_ITEM_NOTA"), chave}});
                tx2 << Tx2::SalvarParte(QStringLiteral("detExport"));
                detalhe = true;
            }
        }
        // Covers an item with a drawback number but no group written above, either because the
        // invoice is not such an export or because the item has no entry rows. Without the flag
        // the number would be written twice.
        if (!detalhe && !drawback.isEmpty()) {
            tx2 << Tx2::IncluirParte(QStringLiteral("detExport"));
            tx2 << QStringLiteral("nDraw_I51=") + drawback;
            tx2 << Tx2::SalvarParte(QStringLiteral("detExport"));
        }
        // the fuel's origin (a group of layout 4.00)
        if (m_n.v400)
            for (int o : linhasDoItem(combItem, chave)) {
                const Linha r{&comb, o};
                // One group per state of origin, in the query's order. With the option on, the
                // indicator comes from the header row and is the same for all groups; either way
                // an empty one becomes "0".
                parte(tx2, "LA18",
                      {{QStringLiteral("indImport_LA19"), m_ctx.opcoes.origemCombustivelPelaNota ? m_n.h.ou("INDICADOR_EXPORTACAO", "0")
                                                                                            : r.ou("INDICADOR_IMPORTACAO", "0")},
                       {QStringLiteral("cUFOrig_LA20"), r.ou("CODIGO_UF_ORIGEM")},
                       {QStringLiteral("pOrig_LA21"), r.vazio("PERCENTUAL_ORIGEM") ? QVariant() : QVariant(decimais(r.n("PERCENTUAL_ORIGEM"), 4))},
                       {QStringLiteral("ID_ITEM_NOTA"), chave}});
            }
        tx2 << Tx2::SalvarItem;
    };
    // The columns callback has to run before the first row, as escrever dereferences itens.
    // Positions follow the statement's NUMERO_ITEM order but are counted here, so items numbered 1
    // and 3 get positions 1 and 2.
    m_c.forEachRow(sql(Sql::Itens), porNota(m_id), [&](const QVector<db::Column> &colunas) { itens.emplace(colunas); }, escrever);
    return tx2;
}

} // namespace korva::edoc_manager::tx2nfe
