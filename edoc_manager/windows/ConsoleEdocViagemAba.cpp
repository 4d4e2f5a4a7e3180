// The consoles' trip tab beside a shipping list, the undo of CT-e billing and the tick rule of the CT-e lists: what
// both managers do alike, through the lists and buttons each of them has.
#include "edoc_manager/windows/ConsoleEdocBase.h"

#include "edoc_manager/core/DesfazerFaturamentoCTe.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Application.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>

namespace korva::edoc_manager {

namespace {

db::Connection &conexaoAbaViagem()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

// One grid serves both SQL texts that habilitaEdoc_Nfe_Cte and restauraViagem put in the trip
// list, so a field named here has to come from both.
QList<ConsoleEdocBase::ColunaGrade> ConsoleEdocBase::colunasGradeViagem()
{
    return {{"SEL", "Sel.", 45},
            {"ESPECIE", "Espécie", 55},
            {"SERIE", "Série", 45},
            {"NUMERO_DOCUMENTO", "Documento", 85},
            {"SITUACAO_DOCUMENTO", "Situação", 110},
            {"MODO", "Modo", 65},
            {"DESTINATARIO_RAZAO_SOCIAL", "Destinatário", 190},
            {"DATA_EMISSAO", "Emissão", 90},
            {"VALOR_TOTAL_CARGA", "Valor Carga", 95},
            {"VALOR_PRESTACAO_SERVICO_TOTAL", "Valor Prestação", 105},
            {"NUMERO_AVERBACAO", "Averbação", 110},
            {"SITUACAO_AVERBACAO", "Sit. Averbação", 90},
            {"CHAVE_ACESSO", "Chave de Acesso", 320}};
}

// The trip list counts only when its tab exists, is the current one and is visible. A manager
// without a trip tab gets Q_Cte.
dataset::Query *ConsoleEdocBase::listaCTeNaFrente() const
{
    QWidget *viagem = abaViagem();
    if (viagem && PageControl1->currentWidget() == viagem && PageControl1->isTabVisible(PageControl1->indexOf(viagem)))
        return listaViagem();
    return Q_Cte;
}

void ConsoleEdocBase::Q_RomaneioAfterScroll()
{
    if (!Q_Romaneio->Active() || Q_Romaneio->IsEmpty())
        return;
    const int romaneio = Q_Romaneio->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger();
    // Rows of shipping lists 12, 12 and 15 load twice: at the first 12 and at 15. restauraViagem
    // sets the remembered number back to 0, so the first row after an entry point counts as new.
    if (romaneio == v_sequencial_romaneio_selecionado)
        return;
    // Remembered before the two loads, so if one of them throws, moving within the same shipping
    // list does not try it again.
    v_sequencial_romaneio_selecionado = romaneio;
    carregarViagemRomaneio(romaneio);
    ofereceMDFeRomaneioViagem(romaneio, 0);
}

// Wraps the handler already installed instead of replacing it. Each call adds another layer, so
// calling it twice would run the scroll step twice.
void ConsoleEdocBase::acompanhaRomaneio()
{
    auto anterior = Q_Romaneio->AfterScroll;
    Q_Romaneio->AfterScroll = [this, anterior](dataset::DataSet &d) {
        if (anterior)
            anterior(d);
        // Scrolls caused by opening the list before the window shows load nothing.
        if (isVisible())
            core::Guarded([this] { Q_RomaneioAfterScroll(); });
    };
}

// With no billed trip the two trip fields keep their values, because the tab still shows the CT-e
// they describe. With trips 40 and 41 only 40 is kept in v_id_viagem_romaneio, while the list is
// opened by shipping list and not by that trip.
bool ConsoleEdocBase::carregarViagemRomaneio(int sequencial_romaneio)
{
    const QList<double> viagens = viagensFaturadasRomaneio(conexaoAbaViagem(), sequencial_romaneio);
    if (viagens.isEmpty() || !listaViagem())
        return false;
    v_id_viagem_romaneio = int(viagens.first());
    v_sequencial_romaneio_viagem = sequencial_romaneio;
    habilitaEdoc_Nfe_Cte(sequencial_romaneio);
    return true;
}

// Needs a trip list: carregarViagemRomaneio checks for one before calling. The order matters:
// close, change the SQL, set the parameter that the new text brings, then open. An empty result
// does not hide a tab that is already visible.
void ConsoleEdocBase::habilitaEdoc_Nfe_Cte(int sequencial_romaneio)
{
    dataset::Query *q = listaViagem();
    q->Close();
    q->SQL().SetText(SQLViagemCteNfe());
    q->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetValue(sequencial_romaneio);
    q->Open();
    formatarValoresListaCTe(*q);
    if (!q->IsEmpty())
        PageControl1->setTabVisible(PageControl1->indexOf(abaViagem()), true);
}

// The list is left closed with its SQL replaced, so it has to be opened again before its rows are
// read.
void ConsoleEdocBase::restauraViagem()
{
    v_sequencial_romaneio_selecionado = 0;
    v_id_viagem_romaneio = 0;
    v_sequencial_romaneio_viagem = 0;
    if (dataset::Query *q = listaViagem()) {
        q->Close();
        q->SQL().SetText(SQLViagemGerenciada());
    }
}

void ConsoleEdocBase::btnDesfazerFaturamentoCTeClick()
{
    globals::VerificaPermissaoCTe();
    dataset::Query *lista = listaCTeNaFrente();
    // The ticked rows in the list's order, each with the trip its row names (the CT-e tab's rows name none).
    // A CT-e on the orders of two trips shows once per trip: it is undone once.
    QList<qint64> ids;
    for (const qint64 id : idsMarcados(lista, QStringLiteral("ID_CTE")))
        if (!ids.contains(id))
            ids << id;
    // Filled only when the list has the ID_CTE_VIAGEM column. A CT-e ticked on rows of two trips
    // keeps the trip of the later row, since insert replaces the earlier value.
    QHash<qint64, double> viagemDaLinha;
    if (lista && lista->Active() && lista->FindField(QStringLiteral("ID_CTE_VIAGEM"))) {
        lista->DisableControls();
        // The walk moves the list's cursor, so the clerk's row is remembered and restored, with
        // the grid detached meanwhile.
        const int posicao = lista->RecNo();
        for (lista->First(); !lista->Eof(); lista->Next())
            if (lista->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                viagemDaLinha.insert(lista->FieldByName(QStringLiteral("ID_CTE")).AsInteger(),
                                     lista->FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsFloat());
        lista->SetRecNo(posicao);
        lista->EnableControls();
    }
    // Has to come before the query below, which finds the CT-e through this key list and the
    // session's identifier.
    GravaSelecao(ChaveSelecao, ids);
    db::Connection &c = conexaoAbaViagem();
    // Reads the status from the database and not from the grid, which may be out of date. The
    // subquery finds the lowest trip number linked to the CT-e, either directly on the trip order
    // or through the CT-e's own ID_CTE_VIAGEM_PEDIDO.
    const db::ResultSet r = c.query(QStringLiteral("SELECT C.ID_CTE, C.SITUACAO, COALESCE(C.CTE_IMPORTADO_TERCEIRO, 0), "
                                                   "(SELECT MIN(VP.ID_CTE_VIAGEM) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP WHERE VP.ID_CTE = C.ID_CTE "
                                                   "OR VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO) FROM KORVA_FIS.CTE C WHERE C.ID_CTE IN "
                                                   "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)")
                                        .arg(ChaveSelecao));
    QList<LinhaFaturamento> linhas;
    QHash<qint64, double> viagemDoCTe;
    for (int i = 0; i < r.rowCount(); ++i) {
        LinhaFaturamento l;
        l.situacao = r.value(i, 1).toString().trimmed();
        l.importada = r.value(i, 2).toInt() == 1;
        linhas << l;
        viagemDoCTe.insert(r.value(i, 0).toLongLong(), r.value(i, 3).toDouble());
    }
    // A message here means the selection was refused: the method ends before the question and
    // before any CT-e is touched.
    if (const auto aviso = verificaSelecaoFaturamento(linhas, FamiliaFaturamento::CTe)) {
        core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
        return;
    }
    if (core::MessageDlg(perguntaDesfazerFaturamentoCTe(), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return;
    habilitaAcoesViagem(false);
    // The trip tab on a shipping list's CT-e billed through its invoices: the shipping list's package.
    const bool peloRomaneio = lista == listaViagem() && v_sequencial_romaneio_viagem != 0 &&
                              !viagensFaturadasRomaneio(c, v_sequencial_romaneio_viagem).isEmpty();
    try {
        // The trip of the ticked row wins over the one from the query: with 41 on the row and 40
        // from the query, 41 is passed. The CT-e tab's rows name no trip, so there 40 is used.
        for (const qint64 id : ids)
            desfaturarCTe(c, peloRomaneio, viagemDaLinha.value(id, viagemDoCTe.value(id)), double(id));
    } catch (...) {
        // The buttons come back before the list is reopened, so they are enabled even if the
        // reopening throws.
        habilitaAcoesViagem(true);
        remarcaCTe(ids);
        throw;
    }
    core::MessageDlg(QString::fromUtf8("Processamento Concluído!"), core::mtInformation, core::mbOK);
    remarcaCTe(ids);
    habilitaAcoesViagem(true);
}

// Reopening reads fresh statuses but drops the ticks, which exist only in the cache, so they are
// set again by key. A key no longer in the list is ignored, and a CT-e shown once per trip is
// ticked on each of its rows.
void ConsoleEdocBase::remarcaCTe(const QList<qint64> &ids)
{
    dataset::Query *q = listaCTeNaFrente();
    if (!q)
        return;
    const QSet<qint64> marcados(ids.begin(), ids.end());
    q->Close();
    q->Open();
    formatarValoresListaCTe(*q);
    q->DisableControls();
    // Declared after the reopening, so it covers only the loop, where an exception in Edit or Post
    // would otherwise leave the grid detached.
    const auto volta = qScopeGuard([q] { q->EnableControls(); });
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(marcados.contains(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger()) ? 1 : 0);
        q->Post();
    }
    q->First();
}

void ConsoleEdocBase::marcacaoCTeAlterada(dataset::Query *lista)
{
    // The ticks are stored first because marcacaoCTeSelecionados receives only the connection, not
    // the list.
    GravaSelecao(ChaveSelecao, idsMarcados(lista, QStringLiteral("ID_CTE")));
    aplicaMarcacaoCTe(marcacaoCTeSelecionados(conexaoAbaViagem()));
}

} // namespace korva::edoc_manager
