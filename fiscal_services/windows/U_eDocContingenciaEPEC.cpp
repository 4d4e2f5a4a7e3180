#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/AcompanhamentoEpec.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/U_Controles.h"
#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::fiscal_services {

namespace {

struct Coluna
{
    const char *campo, *titulo;
    int largura;
};

const Coluna Colunas[] = {{"SEL", "Sel.", 45},
                          {"MODELO", "Mod.", 40},
                          {"ESPECIE", "Esp.", 45},
                          {"SERIE", "Serie ", 45},
                          {"NUMERO_DOCUMENTO", "Documento", 75},
                          {"ID_NOTA_FISCAL", "Chave", 60},
                          {"MODO", "Modo ", 170},
                          {"SITUACAO_NOTA", "Situação", 120},
                          {"CODIGO_ENTIDADE_DEST", "Destinatário", 85},
                          {"NOME_DEST", "Razão Social", 200},
                          {"DATA_EMISSAO", "Emissão", 80},
                          {"DATA_SAIDA_ENTRADA", "Saída/Entrada", 95},
                          {"VALOR_TOTAL", "Valor Total", 90},
                          {"CATEGORIA", "Categoria ", 70},
                          {"CRIACAO", "Usuário Criação", 150},
                          {"CHAVE_ACESSO", "Chave de Acesso", 300}};

} // namespace

TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(QWidget *parent)
    : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_eDocContingenciaEPEC"));
    setWindowTitle(QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
    forms::setSpeedButtonVisible(B_Novo, false);
    B_Grava->setText(QStringLiteral("&Transmitir"));
    B_Grava->setToolTip(QStringLiteral("Transmitir NFe"));
    b_Resolver = forms::addSpeedButton(m_layout, QStringLiteral("b_Resolver"), QStringLiteral("&Resolver"), QStringLiteral("Resolver NFe"), true);
    b_localiza = forms::addSpeedButton(m_layout, QStringLiteral("b_localiza"), QStringLiteral("&Localiza"), QStringLiteral("Localizar NFe"), true);
    b_SelecionarTodos = forms::addSpeedButton(m_layout, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar"),
                                              QStringLiteral("Selecionar Todos"), true);
    b_DesmarcarTodos = forms::addSpeedButton(m_layout, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar"),
                                             QStringLiteral("Desmarcar Todos"), true);
    b_InverterSelecao = forms::addSpeedButton(m_layout, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter"),
                                              QStringLiteral("Inverter Seleção"), true);
    btnExportaRomaneioExcel = forms::addSpeedButton(m_layout, QStringLiteral("btnExportaRomaneioExcel"), QStringLiteral("Excel"),
                                                    QStringLiteral("Exportar para Excel"), true);
    forms::setSpeedButtonVisible(btnExportaRomaneioExcel, false);

    Q_Nota = new dataset::Query(this);
    Q_Nota->setObjectName(QStringLiteral("Q_Nota"));
    Q_Nota->SQL().SetText(sqlNotasContingenciaEpec());
    // The selection is edited in the cache only; nothing is written back.
    Q_Nota->SetCachedUpdates(true);
    Q_Nota->AfterOpen = [this](dataset::DataSet &) { Q_NotaAfterOpen(); };
    DS_Nota = new dataset::DataSource(Q_Nota, this);

    cxGridNFe = forms::control<ui::DBGrid>(Client, "cxGridNFe", ui::ControlKind::None);
    cxGridNFe->SetDataSource(DS_Nota);
    for (const Coluna &c : Colunas) {
        ui::GridColumn g;
        g.FieldName = QLatin1String(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Width = c.largura;
        g.ReadOnly = g.FieldName != u"SEL";
        if (!g.ReadOnly)
            g.PickList = {{1, QStringLiteral("Sim")}, {0, QStringLiteral("Não")}};
        if (g.FieldName == u"VALOR_TOTAL")
            g.DisplayFormat = QStringLiteral("#,##0.00");
        cxGridNFe->AddColumn(g);
    }

    const auto contador = [this](const char *nome) {
        auto *l = new QLabel(QStringLiteral("0"), Client);
        l->setObjectName(QLatin1String(nome));
        l->setMinimumWidth(70);
        return l;
    };
    lblTransmQTD = contador("lblTransmQTD");
    lblAutorizadosQTD = contador("lblAutorizadosQTD");
    lblErrosQTD = contador("lblErrosQTD");
    SpeedButton1 = forms::control<QToolButton>(Client, "SpeedButton1", ui::ControlKind::TSpeedButton);
    SpeedButton1->setText(QStringLiteral("&Grava"));
    SpeedButton2 = forms::control<QToolButton>(Client, "SpeedButton2", ui::ControlKind::TSpeedButton);
    SpeedButton2->setText(QStringLiteral("&Sair"));
    auto *contadores = new QHBoxLayout;
    const auto rotulo = [&](const QString &texto, QLabel *valor) {
        auto *l = new QLabel(texto, Client);
        l->setBuddy(valor);
        contadores->addWidget(l);
        contadores->addWidget(valor);
    };
    rotulo(QStringLiteral("Documentos Enviados:"), lblTransmQTD);
    rotulo(QStringLiteral("Autorizados:"), lblAutorizadosQTD);
    rotulo(QStringLiteral("Com Erro:"), lblErrosQTD);
    contadores->addStretch();
    contadores->addWidget(SpeedButton1);
    contadores->addWidget(SpeedButton2);

    GroupBoxProgresso = new QGroupBox(QStringLiteral("Progresso"), Client);
    GroupBoxProgresso->setObjectName(QStringLiteral("GroupBoxProgresso"));
    RichProgresso = new QTextEdit(GroupBoxProgresso);
    RichProgresso->setObjectName(QStringLiteral("RichProgresso"));
    RichProgresso->setReadOnly(true);
    auto *progresso = new QVBoxLayout(GroupBoxProgresso);
    progresso->addWidget(RichProgresso);

    auto *corpo = new QVBoxLayout(Client);
    corpo->addWidget(cxGridNFe, 3);
    corpo->addLayout(contadores);
    corpo->addWidget(GroupBoxProgresso, 2);
    resize(1100, 620);

    connect(b_Resolver, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_ResolverClick(); }); });
    connect(b_localiza, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_localizaClick(); }); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_InverterSelecaoClick(); }); });
    connect(btnExportaRomaneioExcel, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnExportaRomaneioExcelClick(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_GravaClick(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { B_SairClick(); });

    // The invoices sent during the window's life start anew with it.
    globals::LimpaClausulaIn(ClausulaEnviadasEpec);
}

void TF_eDocContingenciaEPEC::FormShow()
{
    TF_DetailGrid5::FormShow();
    abreLista();
}

void TF_eDocContingenciaEPEC::abreLista()
{
    Q_Nota->Close();
    Q_Nota->Open();
}

void TF_eDocContingenciaEPEC::b_localizaClick()
{
    abreLista();
}

void TF_eDocContingenciaEPEC::Q_NotaAfterOpen()
{
    const bool vazio = Q_Nota->IsEmpty();
    const auto total = [&](const char *campo) { return vazio ? 0 : int(Q_Nota->FieldByName(QLatin1String(campo)).AsInteger()); };
    lblTransmQTD->setText(textoDocumentosEnviados(qtdEnvio, total("QTD_TOTAL")));
    lblAutorizadosQTD->setText(QString::number(total("QTD_AUTORIZADOS")));
    lblErrosQTD->setText(QString::number(total("QTD_ERROS")));
}

void TF_eDocContingenciaEPEC::avancaEnvio(int qtdTotal)
{
    if (!vEnviandoSefaz)
        return;
    if (qtdEnvio < qtdTotal)
        ++qtdEnvio;
    lblTransmQTD->setText(textoDocumentosEnviados(qtdEnvio, qtdTotal));
}

void TF_eDocContingenciaEPEC::MarcaSelecao(int modo)
{
    if (!Q_Nota->Active())
        abreLista();
    // Every row of the grid, in the grid's order, by its invoice.
    QVariantList chaves;
    for (int linha = 0; linha < cxGridNFe->model()->rowCount(); ++linha) {
        const int registro = cxGridNFe->RecordOfRow(linha);
        if (registro < 0)
            continue;
        Q_Nota->SetRecNo(registro + 1);
        chaves << Q_Nota->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsVariant();
    }
    for (const QVariant &chave : chaves) {
        if (!Q_Nota->Locate(QStringLiteral("ID_NOTA_FISCAL"), chave))
            continue;
        dataset::Field &sel = Q_Nota->FieldByName(QStringLiteral("SEL"));
        const int valor = modo == 2 ? (sel.AsInteger() == 1 ? 0 : 1) : modo;
        Q_Nota->Edit();
        sel.SetAsInteger(valor);
        Q_Nota->Post();
    }
}

void TF_eDocContingenciaEPEC::AtivaControlesEnvio(bool ativa)
{
    B_Grava->setEnabled(ativa);
    SpeedButton1->setEnabled(ativa);
    b_Resolver->setEnabled(ativa);
}

void TF_eDocContingenciaEPEC::exibeLog(const QString &texto, const QColor &cor)
{
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(RichProgresso->document());
    cursor.movePosition(QTextCursor::End);
    if (!RichProgresso->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texto, formato);
}

void TF_eDocContingenciaEPEC::CopiaLogGerenciador(const edoc::IConsoleEdoc &gerenciador)
{
    const edoc::LogConsoleEdoc log = gerenciador.logConsole();
    RichProgresso->clear();
    QTextCharFormat formato;
    formato.setForeground(log.cor);
    formato.setFontWeight(log.negrito ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(RichProgresso->document());
    cursor.insertText(log.texto, formato);
}

QString mensagemSemGerenciadorServidor()
{
    return QString::fromUtf8("Os documentos em contingência EPEC são transmitidos pelo Gerenciador e-Doc do modo servidor, e ele não "
                             "está aberto. Abra o Gerenciador e-Doc da empresa e transmita pelo seu indicador de contingência.");
}

void TF_eDocContingenciaEPEC::TransmiteSelecao(bool regenerar)
{
    AtivaControlesEnvio(false);
    vEnviandoSefaz = true;
    const auto fim = qScopeGuard([this] {
        AtivaControlesEnvio(true);
        vEnviandoSefaz = false;
        RichProgresso->setFocus();
    });
    // The resolve is the server-mode manager's, reached while it is open and showing (the follow-up is
    // opened from it); nothing is regenerated or marked without it.
    edoc::IConsoleEdoc *gerenciador = edoc::ConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor);
    if (!gerenciador || !gerenciador->exibindo()) {
        core::MessageDlg(mensagemSemGerenciadorServidor(), core::mtWarning, core::mbOK);
        return;
    }
    if (!Q_Nota->Active())
        abreLista();
    std::vector<int> selecionadas;
    for (Q_Nota->First(); !Q_Nota->Eof(); Q_Nota->Next())
        if (Q_Nota->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
            selecionadas.push_back(int(Q_Nota->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger()));
    const int total = Q_Nota->IsEmpty() ? 0 : int(Q_Nota->FieldByName(QStringLiteral("QTD_TOTAL")).AsInteger());
    preparaSelecaoEpec(Q_Nota->connection(), selecionadas, regenerar);
    qtdEnvio = 0;
    RichProgresso->clear();
    exibeLog(QStringLiteral("Aguarde o processamento em vermelho"), Qt::red);
    bool resolveu = false;
    {
        // The manager walks the list from its first row: only the selected rows are in view meanwhile.
        Q_Nota->OnFilterRecord = [](dataset::DataSet &d) { return d.FieldByName(QStringLiteral("SEL")).AsInteger() == 1; };
        Q_Nota->SetFiltered(true);
        const auto semFiltro = qScopeGuard([this] {
            Q_Nota->SetFiltered(false);
            Q_Nota->OnFilterRecord = nullptr;
        });
        Q_Nota->First();
        resolveu = gerenciador->resolverNFeLista(Q_Nota, [this, total] { avancaEnvio(total); });
    }
    if (!resolveu) {
        core::MessageDlg(mensagemSemGerenciadorServidor(), core::mtWarning, core::mbOK);
        return;
    }
    CopiaLogGerenciador(*gerenciador);
    exibeLog(QString::fromUtf8("Processo Concluído"), Qt::black);
    // The list again, with what the run changed (the invoices sent stay listed).
    vEnviandoSefaz = false;
    abreLista();
}

void TF_eDocContingenciaEPEC::B_GravaClick()
{
    TransmiteSelecao(false);
}

void TF_eDocContingenciaEPEC::b_ResolverClick()
{
    TransmiteSelecao(true);
}

void TF_eDocContingenciaEPEC::btnExportaRomaneioExcelClick()
{
    if (Q_Nota->Active() && !Q_Nota->IsEmpty())
        forms::ExportaGridPlanilha(cxGridNFe);
}

void abreAcompanhamentoEpec(const FormaEmissaoConsole &forma, QWidget *dono)
{
    if (forma.descricao.toUpper() != QLatin1String("NORMAL")) {
        core::MessageDlg(QString::fromUtf8("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique"),
                         core::mtWarning, core::mbOK);
        return;
    }
    TF_eDocContingenciaEPEC acompanhamento(dono);
    acompanhamento.exec();
}

} // namespace korva::fiscal_services
