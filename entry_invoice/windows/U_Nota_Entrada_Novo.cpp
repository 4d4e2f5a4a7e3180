#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"

#include "forms/kit/ModuleApplication.h"
#include "globals/U_Datamodule_Library.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>

TF_Nota_Entrada_Novo *F_Nota_Entrada_Novo = nullptr;

TF_Nota_Entrada_Novo *TF_Nota_Entrada_Novo::create(QWidget *parent)
{
    auto *w = new TF_Nota_Entrada_Novo(parent);
    F_Nota_Entrada_Novo = w;
    w->FormCreate();
    return w;
}

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Novo"));
}

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo()
{
    if (F_Nota_Entrada_Novo == this)
        F_Nota_Entrada_Novo = nullptr;
}

void TF_Nota_Entrada_Novo::FormCreate()
{
    setWindowTitle(QStringLiteral("Notas Entrada"));
    resize(1000, 600);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tsNotasEntrada = new QWidget(PageControl);
    tsNotasEntrada->setObjectName(QStringLiteral("tsNotasEntrada"));
    PageControl->addTab(tsNotasEntrada, QStringLiteral("Notas de Entrada"));
    auto *tabLayout = new QVBoxLayout(tsNotasEntrada);
    GridNotaEntrada = new QTableWidget(tsNotasEntrada);
    GridNotaEntrada->setObjectName(QStringLiteral("GridNotaEntrada"));
    GridNotaEntrada->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridNotaEntrada->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridNotaEntrada->horizontalHeader()->setStretchLastSection(true);
    tabLayout->addWidget(GridNotaEntrada);
    layout->addWidget(PageControl);
    korva::frame::guarded([this] { AtualizaLista(); });
}

void TF_Nota_Entrada_Novo::AtualizaLista()
{
    GridNotaEntrada->clear();
    const QStringList captions = {QStringLiteral("Sequencial"), QStringLiteral("Nota"),      QStringLiteral("Série"),
                                  QStringLiteral("Fornecedor"), QStringLiteral("Emissão"),   QStringLiteral("Entrada"),
                                  QStringLiteral("Situação"),   QStringLiteral("Valor Total")};
    GridNotaEntrada->setColumnCount(int(captions.size()));
    GridNotaEntrada->setHorizontalHeaderLabels(captions);
    if (!DataModule_Library)
        return;
    korva::db::Connection &c = DataModule_Library->Database1->connection();
    const korva::db::ResultSet r = c.query(QStringLiteral(
        "/*PRG #1753*/ SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE, F.RAZAO_SOCIAL, NE.DATA_EMISSAO, NE.DATA_ENTRADA, "
        "NE.SITUACAO, NE.VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA NE LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
        "WHERE NE.CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA ORDER BY NE.DATA_ENTRADA DESC, NE.SEQUENCIAL_NOTA_ENTRADA DESC"));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    GridNotaEntrada->setRowCount(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
        for (int col = 0; col < r.columnCount(); ++col) {
            const QVariant v = r.value(i, col);
            QString text;
            if (v.typeId() == QMetaType::QDateTime)
                text = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
            else if (col == 7 && !v.isNull())
                text = br.toString(v.toDouble(), 'f', 2);
            else
                text = v.toString();
            auto *item = new QTableWidgetItem(text);
            if (col == 7)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridNotaEntrada->setItem(i, col, item);
        }
    }
}

void TF_Nota_Entrada_Novo::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TF_Nota_Entrada_Novo::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    setWindowModality(Qt::NonModal);
}

void TF_Nota_Entrada_Novo::closeEvent(QCloseEvent *event)
{
    // The window is only hidden; whoever created it frees it.
    event->accept();
    hide();
    Q_EMIT closed();
}
