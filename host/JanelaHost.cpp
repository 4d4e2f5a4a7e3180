#include "host/JanelaHost.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace korva::host {

namespace {

struct Entrada
{
    DocumentoHost documento;
    const char *texto;
    const char *dica;
};

const Entrada kEntradas[] = {
    {DocumentoHost::CTe, "Gerenciar CT-e", "Os CT-e da empresa atual, como a tela de fretes os entrega ao gerenciador"},
    {DocumentoHost::MDFe, "Gerenciar MDF-e", "Os MDF-e da empresa atual, como a tela de expedição os entrega ao gerenciador"},
    {DocumentoHost::NFSe, "Gerenciar NFS-e", "As NFS-e (RPS) da empresa atual, como o faturamento de serviços as entrega ao gerenciador"},
    {DocumentoHost::Viagem, "Gerenciar Viagem", "Os CT-e das viagens emitidas pela empresa atual"},
    {DocumentoHost::OrdemCompra, "Gerenciar Ordem de Compra", "As notas da última ordem de compra de gado da empresa atual"},
    {DocumentoHost::Romaneio, "Gerenciar Romaneio", "As notas dos romaneios da empresa atual"},
};

} // namespace

JanelaHost::JanelaHost(db::Connection &conexao, int empresa, FabricaGerenciadorEdoc fabrica, QWidget *parent)
    : QMainWindow(parent), m_c(conexao), m_empresa(empresa), m_fabrica(fabrica)
{
    setObjectName(QStringLiteral("JanelaHost"));
    const QString razao = m_c.scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                     db::Params{{QStringLiteral("E"), m_empresa}})
                              .toString();
    setWindowTitle(QStringLiteral("ERP - Empresa %1").arg(m_empresa));
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Documentos eletrônicos"));
    m_barra = addToolBar(QStringLiteral("Documentos eletrônicos"));
    m_barra->setObjectName(QStringLiteral("BarraDocumentos"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_barra->setMovable(false);
    for (const Entrada &e : kEntradas) {
        auto *a = new QAction(QString::fromUtf8(e.texto), this);
        a->setToolTip(QString::fromUtf8(e.dica));
        a->setStatusTip(QString::fromUtf8(e.dica));
        const DocumentoHost documento = e.documento;
        connect(a, &QAction::triggered, this, [this, documento] { gerencia(documento); });
        menu->addAction(a);
        m_barra->addAction(a);
        m_acoes.append({documento, a});
    }
    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    m_empresaLabel = new QLabel(QStringLiteral("Empresa atual: %1 - %2").arg(m_empresa).arg(razao), centro);
    m_empresaLabel->setObjectName(QStringLiteral("EmpresaAtual"));
    auto *explicacao = new QLabel(QString::fromUtf8("As notas de entrada estão na janela do módulo de compras. Os documentos eletrônicos "
                                                    "próprios da empresa atual abrem no gerenciador e-Doc pelo menu \"Documentos eletrônicos\" "
                                                    "ou pela barra acima, como as telas de fretes, expedição, faturamento, viagens, compra de "
                                                    "gado e romaneios do ERP os abrem."),
                                  centro);
    explicacao->setWordWrap(true);
    layout->addWidget(m_empresaLabel);
    layout->addWidget(explicacao);
    layout->addStretch();
    setCentralWidget(centro);
    mostraErro = [this](const QString &texto) { QMessageBox::critical(this, QStringLiteral("ERP"), texto); };
}

QAction *JanelaHost::acao(DocumentoHost documento) const
{
    for (const auto &[d, a] : m_acoes)
        if (d == documento)
            return a;
    return nullptr;
}

void JanelaHost::gravaLista(int chave, const QString &selecao)
{
    const db::Params p{{QStringLiteral("C"), chave}, {QStringLiteral("E"), m_empresa}};
    m_c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"), p);
    m_c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) SELECT :C, L.ID, KORVA.PKG_SESSAO.IDENTIFICADOR FROM (%1) L")
                    .arg(selecao),
                p);
}

void JanelaHost::gerencia(DocumentoHost documento)
{
    int chave = 0;
    int ordem = 0;
    try {
        switch (documento) {
        case DocumentoHost::CTe:
            gravaLista(chave = ChaveCTes, QStringLiteral("SELECT ID_CTE AS ID FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = :E"));
            break;
        case DocumentoHost::MDFe:
            gravaLista(chave = ChaveMDFes, QStringLiteral("SELECT ID_MDFE AS ID FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = :E"));
            break;
        case DocumentoHost::NFSe:
            gravaLista(chave = ChaveNFSes,
                       QStringLiteral("SELECT ID_NOTA_FISCAL AS ID FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = :E AND ESPECIE = 'NFSE'"));
            break;
        case DocumentoHost::Viagem:
            // The trips of the company's CT-e, through their trip orders.
            gravaLista(chave = ChaveViagens, QStringLiteral("SELECT DISTINCT VP.ID_CTE_VIAGEM AS ID FROM KORVA_FIS.CTE C JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP "
                                                            "ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO WHERE C.CODIGO_EMPRESA = :E"));
            break;
        case DocumentoHost::Romaneio:
            gravaLista(chave = ChaveRomaneios, QStringLiteral("SELECT DISTINCT SEQUENCIAL_ROMANEIO AS ID FROM KORVA_MAT.NOTA_SAIDA "
                                                              "WHERE CODIGO_EMPRESA = :E AND SEQUENCIAL_ROMANEIO IS NOT NULL"));
            break;
        case DocumentoHost::OrdemCompra:
            ordem = m_c.scalar(QStringLiteral("SELECT MAX(O.ID_ORDEM_COMPRA_GADO) FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO O "
                                              "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA "
                                              "WHERE N.CODIGO_EMPRESA = :E"),
                               db::Params{{QStringLiteral("E"), m_empresa}})
                        .toInt();
            break;
        }
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8("Não foi possível preparar os documentos para o gerenciador e-Doc: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // The list is the caller's for this call only.
    const auto limpa = qScopeGuard([this, chave] {
        if (chave)
            try {
                m_c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"),
                            db::Params{{QStringLiteral("C"), chave}});
            } catch (const std::exception &) {
                // The scratch list is rewritten by its next user.
            }
    });
    edoc::IImplementsEdoc *gerenciador = nullptr;
    try {
        gerenciador = m_fabrica.criar(false, m_empresa);
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8("Não foi possível abrir o gerenciador e-Doc: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    if (!gerenciador)
        return;
    const auto devolve = qScopeGuard([this, gerenciador] { m_fabrica.libera(gerenciador); });
    try {
        switch (documento) {
        case DocumentoHost::CTe: gerenciador->gerenciarCTe(); break;
        case DocumentoHost::MDFe: gerenciador->gerenciarMDFe(); break;
        case DocumentoHost::NFSe: gerenciador->gerenciarNFSe(ChaveNFSes); break;
        case DocumentoHost::Viagem: gerenciador->gerenciarViagem(); break;
        case DocumentoHost::OrdemCompra: gerenciador->gerenciarOrdemCompra(ordem); break;
        case DocumentoHost::Romaneio: gerenciador->gerenciarRomaneio(); break;
        }
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}

} // namespace korva::host
